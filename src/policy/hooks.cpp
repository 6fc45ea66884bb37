#include "policy/hooks.hpp"

namespace policy {

bool navigation_hook(platform::App&, const std::string&) { return true; }
void new_window_hook(platform::App&, const std::string&) {}
std::shared_ptr<platform::DownloadHook> download_hook() { return nullptr; }

}  // namespace policy
