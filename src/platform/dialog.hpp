#pragma once
// Native message dialogs.
#include <optional>
#include <string>

namespace platform {

enum class MessageKind { info, warning, error };

struct MessageDialog {
  std::string title;
  std::string message;
  MessageKind kind = MessageKind::info;
  std::optional<std::string> ok_label;      // none: the toolkit's own "OK"
  std::optional<std::string> cancel_label;  // none: a single confirming button
};

}  // namespace platform
