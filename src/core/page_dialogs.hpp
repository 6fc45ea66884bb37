#pragma once
// The dialogs that pages open (alert, confirm, prompt) and the question before a page that asked
// for it is left: their texts, and when a page that opens one dialog after another is offered to
// be stopped. Pure rules: the clock comes in as a parameter.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/clock.hpp"
#include "core/url.hpp"

namespace core {

// Which dialog a page opens.
enum class PageDialogKind {
  alert,    // the message and "OK"
  confirm,  // "Cancelar" / "OK", true or false
  prompt,   // a text entry, the text or null
  leave,    // the page asked (beforeunload) to be confirmed before it is left
};

// A dialog of a window's page, attached to that window: the page's input to it stays held until
// it is answered, while the window's close button and the quit command keep working. `title` is
// both the window's title (its accessible name) and its heading; `message` is plain text, never
// markup.
struct PageDialog {
  std::string title;
  std::string message;
  std::string confirm_label;
  std::optional<std::string> cancel_label;  // none: one button
  bool cancel_is_default = false;           // Enter chooses "Cancelar": the work typed stays
  std::optional<std::string> entry_text;    // a text entry (prompt), holding this text
  std::optional<std::string> check_label;   // a check box that stops this page's dialogs
  bool operator==(const PageDialog&) const = default;
};

// The heading of a page's dialog: the host of the page that opened it (http and https; for a
// blob: document the host of the origin that made it); for the program's own pages and every
// other address (data:, about:blank) the product's name.
std::string page_dialog_title(std::string_view address, std::string_view product);

// The most characters of a page's text that a dialog shows: as many as lay out at once, so that a
// page cannot hold the window (and every other) with an endless text.
inline constexpr size_t page_dialog_text_limit = 2000;
// Marks the end of a text that was cut.
inline constexpr std::string_view cut_text_mark = "…";

// The most characters of a prompt's default text that its entry holds (the entry lays out its
// whole text at once; GTK's own limit, 65535, takes a third of a second).
inline constexpr size_t page_dialog_entry_limit = 10000;

// The page's text as a dialog shows it: whole up to page_dialog_text_limit characters, else its
// first ones and cut_text_mark. Bytes that are not UTF-8 count as one character each.
std::string page_dialog_text(std::string_view message);

// The dialog of `kind`, a prompt's entry holding `default_text` (its first
// page_dialog_entry_limit characters), the message as page_dialog_text gives it; for `leave` the page's message and the heading are not shown (pages may not word
// that question).
PageDialog page_dialog(PageDialogKind kind, std::string_view title, std::string_view message,
                       std::string_view default_text, bool offer_stop);

// From the second dialog that one page opens within this time of the one before it closing, the
// dialog offers to stop the page's dialogs: a page that opens them in a loop cannot lock the user
// out.
inline constexpr std::chrono::seconds dialog_interval{5};

// The alert, confirm and prompt dialogs of one window's pages. A page is one document of the
// window's top frame; a new document starts afresh. The leave question does not pass here: it is
// always asked.
class PageDialogPacer {
 public:
  enum class Action { show, show_with_stop, answer_unshown };

  // A page opens a dialog at `now`.
  Action on_open(std::uint64_t document, Instant now);
  // Its dialog closed at `now`; `stop`: the user chose to stop the page's dialogs.
  void on_close(std::uint64_t document, Instant now, bool stop);

 private:
  std::uint64_t document_ = 0;
  bool known_ = false;
  std::optional<Instant> last_closed_;
  bool stopped_ = false;
};

}  // namespace core
