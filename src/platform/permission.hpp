#pragma once
// Permission requests of pages.
#include <functional>
#include <string>
#include <vector>

namespace platform {

class App;
class Window;

enum class PermissionKind {
  notifications,
  camera,
  microphone,
  screen,  // display capture
  location,
  pointer_lock,
  media_plugins,  // installing missing media plug-ins
  website_data,   // storage access of another site's frame
  clipboard,
  device_info,  // the names of media devices
  media_keys,   // encrypted media
  other,
};

struct PermissionRequest {
  std::vector<PermissionKind> kinds;  // one request may ask for camera and microphone together
  std::string page_address;           // the window's top document when the request arrived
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
  PermissionKind kind;
  std::string origin;  // the asking document's origin, "https://host[:port]" (a frame's own)
  std::string window_label;
};
using PermissionStateHook = std::function<PermissionState(App&, const PermissionQuery&)>;

}  // namespace platform
