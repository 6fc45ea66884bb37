#pragma once
// Permission requests of pages.
#include <functional>
#include <string>
#include <vector>

#include "core/permissoes.hpp"

namespace platform {

class App;
class Window;

struct PermissionRequest {
  std::vector<core::Permissao> kinds;  // one request may ask for camera and microphone together
  std::string page_address;            // the window's top document when the request arrived
  std::string window_label;
};

// Called for every permission request of the window's pages. `answer` grants (true) or denies
// (false) the request, at once or later, once; a request left unanswered is denied when the
// page goes away.
using PermissionHook =
    std::function<void(App&, Window&, const PermissionRequest&, std::function<void(bool granted)> answer)>;

// What a page reads of a permission before it asks (navigator.permissions.query).
enum class PermissionState { granted, denied, prompt };
struct PermissionQuery {
  core::Permissao kind;
  std::string origin;  // the asking document's origin, "https://host[:port]" (a frame's own)
  std::string window_label;
};
using PermissionStateHook = std::function<PermissionState(App&, const PermissionQuery&)>;

}  // namespace platform
