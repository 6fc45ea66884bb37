#pragma once
// The three things the rules read of a URL. The web engine hands over URLs already serialised
// by its WHATWG parser, so this only splits that text: it does not normalise beyond lower-casing
// the scheme and the host.
#include <optional>
#include <string>
#include <string_view>

namespace core {

struct Url {
  std::string scheme;               // lower case, without ":"
  std::optional<std::string> host;  // lower case, without user information and port; absent when empty
  std::optional<std::string> port;  // the explicit port, when there is one
  std::string path;                 // as serialised, without query and fragment
  std::optional<std::string> query; // without "?"
  std::optional<std::string> fragment;  // without "#"
  std::string text;                 // the full serialisation
};

// Splits an absolute URL; nothing when the text has no valid scheme.
std::optional<Url> parse_url(std::string_view text);

}  // namespace core
