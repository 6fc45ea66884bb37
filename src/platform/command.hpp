#pragma once
// The command bridge: a page's call of a program command, and its answer.
#include <expected>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace platform {

class App;

// The implicit move constructor is noexcept; bugprone-exception-escape follows the JSON value's
// noexcept move into a consistency assert that cannot throw.
// NOLINTNEXTLINE(bugprone-exception-escape)
struct Invocation {
  std::string command;
  nlohmann::json args;  // the call's argument object
  std::string window_label;
  std::string webview_label;
  std::string page_address;  // the calling web view's address when the call arrived
};
// A value for the page (its promise resolves with it) or a text (its promise is rejected).
using CommandResult = std::expected<nlohmann::json, std::string>;
using CommandHandler = std::function<CommandResult(App&, const Invocation&)>;

}  // namespace platform
