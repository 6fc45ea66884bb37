/*
 * Hands out an empty pointer, which the window options take as no hook: downloads are refused.
 */
#include "policy/hooks.hpp"

namespace policy {

std::shared_ptr<platform::DownloadHook> download_hook() { return nullptr; }

}  // namespace policy
