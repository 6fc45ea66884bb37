#include "core/rendering.hpp"

#include <algorithm>
#include <array>
#include <string_view>

namespace core {
namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Mesa's software rasterizers.
bool software_gallium(std::string_view driver) {
  constexpr std::array names{"llvmpipe", "softpipe", "swrast", "swr"};
  const std::string d = lower(driver);
  return std::ranges::any_of(names, [&](const char* n) { return d == n; });
}

// Kernel drivers whose render node renders nothing on a GPU: the virtual GEM provider (a
// render node for buffer sharing only).
bool software_node(std::string_view driver) { return lower(driver) == "vgem"; }

// Mesa reads LIBGL_ALWAYS_SOFTWARE as a boolean: "1", "true", "yes" force software rendering.
bool truthy(std::string_view v) {
  const std::string s = lower(v);
  return s == "1" || s == "true" || s == "yes" || s == "y";
}

}  // namespace

RenderingChoice choose_rendering(const RenderingFacts& facts) {
  std::string warning;
  if (facts.forced) {
    const std::string f = lower(*facts.forced);
    if (f == "software") return {Acceleration::never, "forced by ORVEL_RENDERING=software", ""};
    if (f == "hardware") return {Acceleration::engine_default, "forced by ORVEL_RENDERING=hardware", ""};
    if (!f.empty())
      warning = "ORVEL_RENDERING=" + *facts.forced + " is not understood (use hardware or software); ignored";
  }
  if (facts.libgl_always_software && truthy(*facts.libgl_always_software))
    return {Acceleration::never, "LIBGL_ALWAYS_SOFTWARE asks for software rendering", warning};
  if (facts.gallium_driver && software_gallium(*facts.gallium_driver))
    return {Acceleration::never, "GALLIUM_DRIVER names a software rasterizer", warning};
  if (facts.render_node_drivers.empty()) return {Acceleration::never, "no DRM render node", warning};
  if (std::ranges::all_of(facts.render_node_drivers, [](const std::string& d) { return software_node(d); }))
    return {Acceleration::never, "no render node of a GPU", warning};
  return {Acceleration::engine_default, "a DRM render node", warning};
}

}  // namespace core
