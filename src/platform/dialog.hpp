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

// A yes/no question put to the user in a dialog attached to a window.
struct Question {
  std::string text;
  std::string confirm_label;
  std::string refuse_label;  // also the default button
};
enum class Answer { confirmed, refused, dismissed };  // dismissed: closed, or its window went away

}  // namespace platform
