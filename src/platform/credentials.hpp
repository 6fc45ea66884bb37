#pragma once
// Sign-in forms of pages, and the desktop's store of saved credentials.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class App;
class Window;

// A form with a password that is not empty, submitted by the user in the window's top frame.
// The user and the password are the fields that core::campos_de_entrada chose.
struct SubmittedCredentials {
  std::string page_address;  // the document of the window's top frame
  std::string window_label;
  std::string user;      // empty when the form has no user field
  std::string password;  // never empty
};
using CredentialsSubmittedHook = std::function<void(App&, Window&, const SubmittedCredentials&)>;

// What a form is filled with.
struct Credentials {
  std::string user;
  std::string password;
};

// A sign-in form showed in the window's top frame. `fill` is called once (or never) with what
// its fields may take, the most recent first; nothing fills nothing. The page's scripts see the
// values only once the user has touched the page (a click or a key): with one entry the fields
// are filled then; with several the user field offers their users, and the one picked (or
// typed) brings its password.
struct SignInForm {
  std::string page_address;
  std::string window_label;
};
using SignInFormHook =
    std::function<void(App&, Window&, const SignInForm&, std::function<void(std::vector<Credentials>)> fill)>;

// One entry of the desktop's store of secrets, under the application's own schema.
struct SavedCredential {
  std::string origin;
  std::string user;
  std::string secret;         // empty: an entry that keeps no secret
  std::int64_t modified = 0;  // when it was last written, in seconds since 1970
};

// The store's answer to a search: none when no store answers (no service on the bus, or it is
// locked and the user did not unlock it).
using SavedCredentialsFound = std::function<void(std::optional<std::vector<SavedCredential>>)>;

}  // namespace platform
