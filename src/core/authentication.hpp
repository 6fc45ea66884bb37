#pragma once
// When a window asks the user for a name and password that a server or a proxy wants.
#include <string_view>

namespace core {

// A proxy's request is the network's, whatever the page: it is always asked. A server's is asked
// only when it is the host of the page that the window's top frame shows or is opening; a
// request of another host (an image, a script or a frame of another site) is answered without
// credentials, so no other site can put up a password dialog over the service's pages.
bool asks_for_credentials(bool proxy, std::string_view host, std::string_view page_address);

}  // namespace core
