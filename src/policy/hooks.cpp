/*
 * Accepts every address it is asked about and ignores requests for a new window.
 */
#include "policy/hooks.hpp"

namespace policy {

bool navigation_hook(platform::App&, const std::string&) { return true; }
void new_window_hook(platform::App&, const std::string&) {}

}  // namespace policy
