#pragma once
// Native message dialogs.
#include <optional>
#include <string>

#include "core/page_dialogs.hpp"

namespace platform {

using core::PageDialog;
using core::PageDialogKind;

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
  std::string detail = {};   // a second, smaller text under the question; may be empty
  std::string other_label = {};  // a third answer, beside those two; empty: none
};
// dismissed: closed, or its window went away; other: the third button.
enum class Answer { confirmed, refused, dismissed, other };

// A page's dialog (core::PageDialog), as the user answered it.
struct PageDialogResult {
  bool confirmed = false;  // the confirming button; Esc, the other button or closing: false
  std::string text;        // the entry's text
  bool checked = false;    // the check box
};

}  // namespace platform
