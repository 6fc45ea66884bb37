#pragma once
// Windows with a web view: what a window is built from, its hooks, and the handle to it.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/context_menu.hpp"
#include "core/keys.hpp"
#include "platform/authentication.hpp"
#include "platform/credentials.hpp"
#include "platform/dialog.hpp"
#include "platform/download.hpp"
#include "platform/permission.hpp"

namespace platform {

class App;
class Window;

// ---- Window hooks -------------------------------------------------------------------------
// Called on the UI thread with plain values; the App handle is the hook's own.

// A navigation that the window's web view is about to make, or a top-frame load that the
// window's document filter stopped before the window was asked about it (`blocked`: a redirect
// that never reached the decision; nothing loaded, the hook decides what becomes of the
// address). Where the filter stops a navigation that the hook was asked about, its answer for
// the top frame is carried out then (a load stays stopped) and the hook is not asked again.
enum class Frame { top, sub };
struct Navigation {
  std::string url;
  Frame frame = Frame::top;
  bool user_gesture = false;  // a click or a key of the user is behind it
  bool redirect = false;      // the server answered an earlier request with this address
  bool blocked = false;
};
// What becomes of it: it loads, it is cancelled, or it is cancelled and the address handed to
// the system's default handler for it.
enum class Route { load, cancel, hand_over };
// Before a navigation of the window's web view (top frame and frames). The engine does not say
// which frame navigates: the hook is asked about both, so it must answer from the values alone,
// with no side effect; the window carries out the answer.
using NavigationHook = std::function<Route(App&, const Navigation&)>;
// A page asked for a new window (a link with a new-window target, window.open). No window is
// ever created; the hook decides what becomes of the address.
using NewWindowHook = std::function<void(App&, const std::string& url)>;

// Decides, item by item, what stays of the engine's context menu over a page.
using MenuItemFilter = std::function<bool(core::MenuItem)>;

// The texts of a window's find bar (Ctrl+F), in the program's language.
struct FindBarTexts {
  std::string placeholder;
  std::string previous;  // the buttons' accessible names and tooltips
  std::string next;
  std::string no_match;  // shown while the text is nowhere on the page
};

// The texts of the file chooser that a page's file input opens, in the program's language.
struct FileChooserTexts {
  std::string choose_file;    // the title for one file
  std::string choose_files;   // for several (the input's "multiple")
  std::string choose_folder;  // for a folder (the input's "webkitdirectory")
  std::string accept;         // the buttons, with a mnemonic: "_Abrir", "_Cancelar"
  std::string cancel;
  std::string page_filter;    // the filter made of the input's accept list
  std::string all_files;      // and the one that shows every file
};

// The text that tells the user where a link of the page leads, shown while the pointer is over it
// or the keyboard's focus is on it; empty: nothing is shown.
using LinkPreviewHook = std::function<std::string(const std::string& url)>;

enum class PageLoad { started, finished };
using PageLoadHook = std::function<void(Window&, PageLoad)>;

// The engine's process behind the window's web view ended (it crashed, was killed, or went over
// its memory limit): the view shows nothing until it loads a page again. `address` is the page
// the window last showed (the document of its top frame, or the one it was opening).
using ProcessGoneHook = std::function<void(App&, Window&, const std::string& address)>;

// A load of a page in the window's top frame failed: the connection could not be made or broke
// off before the page showed, or the server's certificate was refused. Loads that were cancelled
// (by a navigation hook, a newer load, a response that became a download) and failures inside
// frames are not failures here. While the hook is set the engine shows no error page of its own.
enum class LoadFailure { connection, tls };
using LoadFailedHook = std::function<void(App&, Window&, const std::string& address, LoadFailure)>;

// A page of the window opened a script dialog (alert, confirm, prompt; frames too), or asks the
// user before it is left (its beforeunload handler asked for it: a link, a script navigation, a
// reload, closing the window or quitting). `answer` is called once, on the UI thread; until then
// the page waits. Loads the program makes itself (Window::load) never ask.
struct PageDialogRequest {
  PageDialogKind kind = PageDialogKind::alert;
  std::string message;       // as the page gave it (empty for leave)
  std::string default_text;  // prompt
  std::string page_address;  // the document of the window's top frame
  std::uint64_t document = 0;  // changes with every document that the top frame shows
};
struct PageDialogAnswer {
  bool confirmed = false;  // confirm: true/false; prompt: false gives null; leave: true leaves
  std::string text;        // prompt's answer, when confirmed
};
using PageDialogHook =
    std::function<void(App&, Window&, const PageDialogRequest&, std::function<void(PageDialogAnswer)> answer)>;

struct WindowOptions {
  std::string label;
  std::string url;    // absolute address of the first page
  std::string title;
  bool center = false;
  std::optional<std::pair<double, double>> inner_size;  // logical pixels
  std::optional<double> min_inner_width;                // logical pixels
  std::optional<double> min_inner_height;
  bool zoom_hotkeys = false;
  core::KeySet keys = core::KeySet::none;      // reload, history, find and print keys
  FindBarTexts find_bar;
  MenuItemFilter menu_items;                   // none: the engine's context menu as it is
  bool developer_tools = false;                // the engine's web inspector
  std::vector<std::string> top_frame_scripts;  // run at document start, top-level frame only
  NavigationHook on_navigation;                // none: every navigation loads
  // Content rules in the engine's JSON form for the documents that the window never loads, in
  // its top frame or its frames, redirects included; the engine applies them before any request
  // leaves. A navigation about which the hook answers differently for the top frame and a frame
  // is left to them: a frame's is stopped silently, the top frame's comes back to the hook as
  // `blocked`. They should refuse what the hook refuses. None: no filter.
  std::string document_filter;
  NewWindowHook on_new_window;                 // none: new-window requests are refused
  std::shared_ptr<DownloadHook> on_download;   // none: downloads in this window are refused
  PageLoadHook on_page_load;
  PermissionHook on_permission;  // none: every permission request is denied
  // None: the engine's own answer ("prompt"), and no notification of the window's pages shows.
  // A notification that the window's page shows while this hook answers "granted" for
  // notifications at the page's address is handed to the desktop's notification service, with
  // the application's name and icon; a click on one brings the window forward. Others are
  // dropped.
  PermissionStateHook on_permission_state;
  ProcessGoneHook on_process_gone;  // none: the view stays empty
  LoadFailedHook on_load_failed;    // none: the engine's own error page
  // A page's file input opens the desktop's file chooser (its portal where one answers, the
  // toolkit's dialog otherwise), attached to the window, with the input's accept list as a
  // filter. None: the engine's own chooser.
  std::optional<FileChooserTexts> file_chooser;
  // Files dragged from other programs onto the window's pages reach the page's drag events as
  // files, and a paste gives the page's paste event what the clipboard holds (an image as a
  // file, copied files as files, its text and HTML), in the top frame only. Off: the engine's
  // own, which gives pages neither.
  bool files_from_desktop = false;
  // None: no dialog shows; an alert is dropped, confirm answers false, prompt null, and a page is
  // always left.
  PageDialogHook on_page_dialog;
  // From half a second after a load of the top frame starts until it has finished, a thin
  // progress bar along the top of the view and the busy pointer over it; Esc stops the load.
  // Loads of the program's own pages (the asset scheme) show nothing.
  bool load_progress = false;
  LinkPreviewHook link_preview;  // none: links show nothing
  // The engine's caret browsing (a text cursor that the arrow keys move) on F7, after this
  // question; F7 again turns it off. None: F7 does nothing. Needs the window keys.
  std::optional<Question> caret_browsing;
  // None: every request goes on without credentials (the server's own answer shows).
  AuthenticationHook on_authentication;
  // Sign-in forms of the top frame's documents (never of frames): submitted with a password, and
  // shown, to be filled. None: the window watches no form.
  CredentialsSubmittedHook on_credentials_submitted;
  SignInFormHook on_sign_in_form;
};

// The backend's own record of one open window.
struct WindowRecord;

// A window found by label or just built. The handle does not keep the window open; once the
// window is gone its operations do nothing.
class Window {
 public:
  explicit Window(std::weak_ptr<WindowRecord> record) : record_(std::move(record)) {}
  void unminimize();
  void show();
  void set_focus();
  // Brings up the system's print dialog for the window's web view, without blocking the caller.
  void print();
  // Shows `question` in a dialog attached to the window (not modal), without blocking the
  // caller; `on_answer` runs on the UI thread once. A window that is gone answers "dismissed".
  void ask(Question question, std::function<void(Answer)> on_answer);
  // Shows a page's dialog attached to the window, without blocking the caller; `on_result` runs
  // on the UI thread once (not confirmed when the window is gone or goes).
  void show_page_dialog(PageDialog dialog, std::function<void(PageDialogResult)> on_result);
  // Asks for a user name and password in a dialog attached to the window, without blocking the
  // caller; `on_answer` runs on the UI thread once, with nothing when the user cancelled or the
  // window went away.
  void ask_credentials(const CredentialsDialog& dialog, std::function<void(std::optional<Credentials>)> on_answer);
  // Loads an address in the window's web view (the navigation hook is asked as for any load).
  void load(const std::string& url);
  // The same, in place of the page the window shows: its history entry is taken over, so Back
  // never returns to that page. A window that shows no page (its page process ended) loads as
  // load() does.
  void replace(const std::string& url);
  // Loads the page the window shows again, in its own history entry; after its page process
  // ended, the page it last showed. (A page that a form's post led to is posted again.)
  void reload();
  // The address of the page that the window shows (the top frame's document).
  std::string address() const;
  // Closes the window as its close button does.
  void close();

 private:
  std::weak_ptr<WindowRecord> record_;
};

}  // namespace platform
