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

// A dialog of a window's page, attached to that window: the page's input to it stays held until
// it is answered, while the window's close button and the quit command keep working.
struct PageDialog {
  std::string title;    // the dialog's title (its accessible name) and heading
  std::string message;  // plain text
  std::string confirm_label;
  std::optional<std::string> cancel_label;  // none: one button
  bool cancel_is_default = false;           // Enter chooses the cancelling button
  std::optional<std::string> entry_text;    // a text entry, holding this text
  std::optional<std::string> check_label;   // a check box under the message, unchecked
};
struct PageDialogResult {
  bool confirmed = false;  // the confirming button; Esc, the other button or closing: false
  std::string text;        // the entry's text
  bool checked = false;    // the check box
};

}  // namespace platform
