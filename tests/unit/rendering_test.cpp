// What the machine says about its GPU, and the web views' acceleration policy that follows.
#include <gtest/gtest.h>

#include "core/rendering.hpp"

namespace {

using core::Acceleration;
using core::RenderingFacts;

// Passes each row's facts to choose_rendering and checks the acceleration, the reason and the
// warning that come back. The rows fix an order of precedence: a recognised forcing value wins
// over everything, then a software request in LIBGL_ALWAYS_SOFTWARE or GALLIUM_DRIVER, and last
// the presence of a render node other than vgem. A forcing value that isn't recognised adds a
// warning and leaves the decision to the later steps.
struct Case {
  const char* what;
  // Filled by position: the forcing value, the drivers of the render nodes, LIBGL_ALWAYS_SOFTWARE,
  // GALLIUM_DRIVER. The last two accept the same values, so swapping them would compile.
  RenderingFacts facts;
  Acceleration expected;
  // Defaults to false so that only the rows with an unknown forcing value need to spell it out.
  bool warns = false;
};

// One ordinary GPU node. In rows that use it, a result of never must come from the environment or
// the forcing value, not from missing hardware.
const std::vector<std::string> gpu{"i915"};

// A node list of {""} is one node with an unnamed driver and counts as a GPU, while {} is no node
// at all. The forced hardware row sets every obstacle at once, no node, "1" and llvmpipe, and
// still expects engine_default.
const Case cases[] = {
    {"a GPU's render node", {std::nullopt, gpu, std::nullopt, std::nullopt}, Acceleration::engine_default},
    {"a render node whose driver is unknown counts as a GPU", {std::nullopt, {""}, std::nullopt, std::nullopt},
     Acceleration::engine_default},
    {"no render node at all", {}, Acceleration::never},
    {"only the virtual GEM node", {std::nullopt, {"vgem"}, std::nullopt, std::nullopt}, Acceleration::never},
    {"virtual GEM beside a GPU", {std::nullopt, {"vgem", "amdgpu"}, std::nullopt, std::nullopt},
     Acceleration::engine_default},
    {"LIBGL_ALWAYS_SOFTWARE=1 with a GPU", {std::nullopt, gpu, "1", std::nullopt}, Acceleration::never},
    {"LIBGL_ALWAYS_SOFTWARE=true", {std::nullopt, gpu, "true", std::nullopt}, Acceleration::never},
    {"LIBGL_ALWAYS_SOFTWARE=yes", {std::nullopt, gpu, "yes", std::nullopt}, Acceleration::never},
    {"LIBGL_ALWAYS_SOFTWARE=y", {std::nullopt, gpu, "y", std::nullopt}, Acceleration::never},
    {"LIBGL_ALWAYS_SOFTWARE ignores case", {std::nullopt, gpu, "TRUE", std::nullopt}, Acceleration::never},
    {"LIBGL_ALWAYS_SOFTWARE=0 leaves the GPU", {std::nullopt, gpu, "0", std::nullopt}, Acceleration::engine_default},
    {"LIBGL_ALWAYS_SOFTWARE=false leaves the GPU", {std::nullopt, gpu, "false", std::nullopt},
     Acceleration::engine_default},
    {"LIBGL_ALWAYS_SOFTWARE=no leaves the GPU", {std::nullopt, gpu, "no", std::nullopt}, Acceleration::engine_default},
    {"LIBGL_ALWAYS_SOFTWARE=n leaves the GPU", {std::nullopt, gpu, "n", std::nullopt}, Acceleration::engine_default},
    {"an empty LIBGL_ALWAYS_SOFTWARE leaves the GPU", {std::nullopt, gpu, "", std::nullopt},
     Acceleration::engine_default},
    {"GALLIUM_DRIVER=llvmpipe", {std::nullopt, gpu, std::nullopt, "llvmpipe"}, Acceleration::never},
    {"GALLIUM_DRIVER=softpipe", {std::nullopt, gpu, std::nullopt, "softpipe"}, Acceleration::never},
    {"GALLIUM_DRIVER of a GPU", {std::nullopt, gpu, std::nullopt, "radeonsi"}, Acceleration::engine_default},
    {"forced software on a GPU", {"software", gpu, std::nullopt, std::nullopt}, Acceleration::never},
    {"forced hardware without a render node", {"hardware", {}, "1", "llvmpipe"}, Acceleration::engine_default},
    {"forcing ignores case", {"Software", gpu, std::nullopt, std::nullopt}, Acceleration::never},
    {"an empty forcing value is no forcing", {"", {}, std::nullopt, std::nullopt}, Acceleration::never},
    {"an unknown forcing value warns and falls back to the probe", {"gpu", gpu, std::nullopt, std::nullopt},
     Acceleration::engine_default, true},
    {"an unknown forcing value without a GPU", {"off", {}, std::nullopt, std::nullopt}, Acceleration::never, true},
};

TEST(Rendering, PolicyFollowsWhatTheMachineHas) {
  for (const Case& c : cases) {
    const core::RenderingChoice choice = core::choose_rendering(c.facts);
    EXPECT_EQ(choice.acceleration, c.expected) << c.what << " (" << choice.reason << ")";
    // A reason is required for every outcome, the default one included.
    EXPECT_FALSE(choice.reason.empty()) << c.what;
    // Comparing the two flags catches both a missing warning and an unwanted one, such as for an
    // empty forcing value.
    EXPECT_EQ(!choice.warning.empty(), c.warns) << c.what << ": " << choice.warning;
  }
}

}  // namespace
