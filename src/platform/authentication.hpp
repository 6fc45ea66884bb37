#pragma once
// A server's or a proxy's request for a user name and password (HTTP authentication), and the
// dialog that asks the user for them.
#include <functional>
#include <optional>
#include <string>

#include "platform/credentials.hpp"

namespace platform {

class App;
class Window;

struct AuthenticationRequest {
  std::string host;       // the server's, or the proxy's
  unsigned port = 0;
  bool proxy = false;
  bool retry = false;     // the last credentials given for it were refused
  std::string user;       // a user name the engine proposes (the last one given), or empty
  std::string page_address;  // what the window's top frame shows or is opening
};

// Attached to its window and named by its title; the confirming button is the default, Esc and
// the other button cancel.
struct CredentialsDialog {
  std::string title;
  std::string message;
  std::string user_label;
  std::string password_label;
  std::string confirm_label;
  std::string cancel_label;
  std::string user;  // the user-name field's first text
};

// Called for every request of a window's page (its frames and resources too); `answer` is called
// once, on the UI thread: credentials are used for this run only, never stored; none goes on
// without them, and the page shows the server's own answer. A request that the engine drops
// meanwhile (the load was stopped) takes its dialogs with it.
using AuthenticationHook = std::function<void(App&, Window&, const AuthenticationRequest&,
                                              std::function<void(std::optional<Credentials>)> answer)>;

}  // namespace platform
