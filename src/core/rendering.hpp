#pragma once
// Whether this machine renders web pages with a real GPU. Without one (virtual machines, remote
// desktops, thin clients) the engine's GL compositor runs in software: about 70 MiB more memory
// and a second of CPU at every start for nothing a user sees. The facts are gathered cheaply at
// start (no GL context is created to ask); this rule turns them into the web views' policy.
#include <optional>
#include <string>
#include <vector>

namespace core {

// What the machine and the environment say, as found at start.
struct RenderingFacts {
  std::optional<std::string> forced;            // ORVEL_RENDERING, when set
  std::vector<std::string> render_node_drivers;  // kernel driver of each DRM render node ("" when unknown)
  std::optional<std::string> libgl_always_software;  // LIBGL_ALWAYS_SOFTWARE, when set
  std::optional<std::string> gallium_driver;         // GALLIUM_DRIVER, when set
};

enum class Acceleration {
  engine_default,  // the engine decides (a GPU is there)
  never,           // pages are painted without the GL compositor
};

struct RenderingChoice {
  Acceleration acceleration;
  std::string reason;   // why, in a few words (for troubleshooting)
  std::string warning;  // a forcing value that was not understood, else empty
};

// The environment variable that forces either way: "hardware" or "software".
inline constexpr const char* rendering_variable = "ORVEL_RENDERING";

RenderingChoice choose_rendering(const RenderingFacts& facts);

}  // namespace core
