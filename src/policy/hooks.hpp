#pragma once
// The window hooks of the web content policy.
#include <memory>
#include <string>

#include "platform/shell.hpp"

namespace policy {

bool navigation_hook(platform::App& app, const std::string& url);
void new_window_hook(platform::App& app, const std::string& url);
std::shared_ptr<platform::DownloadHook> download_hook();

}  // namespace policy
