#pragma once
// The main window's answer to a server's or a proxy's request for a user name and password.
#include "platform/window.hpp"

namespace app {

// Asks the user in a dialog headed by the host (the proxy's said as such) for the page's own
// host and for proxies; every other host's request goes on without credentials. The server's
// own words (its realm) are never shown: they could pass for the program's.
platform::AuthenticationHook authentication_hook();

}  // namespace app
