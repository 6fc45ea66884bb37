#pragma once
// The web-view application shell: application builder and event loop, windows with a web view,
// window hooks, the command bridge, the opener, message dialogs, the path service, the
// single-instance guard and window-state persistence.
//
// This interface shows no toolkit or engine type: the program's wiring compiles against it
// alone. The GTK 3 + WebKitGTK backend lives in platform/gtk/.
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/settings.hpp"

namespace platform {

struct Error {
  std::string message;
};
template <class T>
using Result = std::expected<T, Error>;

class App;
class Window;

// ---- Window hooks -------------------------------------------------------------------------
// Called on the UI thread with plain values; the App handle is the hook's own.

// Before a navigation of the window's web view (top frame, and frames where the engine asks):
// true lets it load, false cancels it.
using NavigationHook = std::function<bool(App&, const std::string& url)>;
// A page asked for a new window (a link with a new-window target, window.open). No window is
// ever created; the hook decides what becomes of the address.
using NewWindowHook = std::function<void(App&, const std::string& url)>;

struct DownloadHook {
  // The engine proposes `proposed_path` (its suggested file name in the user's downloads folder,
  // or in the home folder when the system names none); the answer is the path to save to, or
  // nothing to cancel the download (it then finishes unsuccessfully). The shell never lets a
  // download replace a file that is already at the answered path.
  std::function<std::optional<std::string>(App&, const std::string& proposed_path)> requested;
  // The download ended, once for every download that reached the hook. `saved_path` is the path
  // the download was bound for, when it got that far: with `success`, where the file now is.
  std::function<void(App&, const std::optional<std::string>& saved_path, bool success)> finished;
};

// ---- Permissions --------------------------------------------------------------------------

enum class PermissionKind {
  notifications,
  camera,
  microphone,
  screen,  // display capture
  location,
  pointer_lock,
  media_plugins,  // installing missing media plug-ins
  website_data,   // storage access of another site's frame
  clipboard,
  device_info,  // the names of media devices
  media_keys,   // encrypted media
  other,
};

struct PermissionRequest {
  std::vector<PermissionKind> kinds;  // one request may ask for camera and microphone together
  std::string page_address;           // the window's top document when the request arrived
  std::string window_label;
};
// Called for every permission request of the window's pages. `answer` grants (true) or denies
// (false) the request, at once or later, once; a request left unanswered is denied when the
// page goes away.
using PermissionHook =
    std::function<void(App&, Window&, const PermissionRequest&, std::function<void(bool granted)> answer)>;

enum class PageLoad { started, finished };
using PageLoadHook = std::function<void(Window&, PageLoad)>;

struct WindowOptions {
  std::string label;
  std::string url;    // absolute address of the first page
  std::string title;
  bool center = false;
  std::optional<std::pair<double, double>> inner_size;  // logical pixels
  std::optional<double> min_inner_width;                // logical pixels
  std::optional<double> min_inner_height;
  bool zoom_hotkeys = false;
  std::vector<std::string> top_frame_scripts;  // run at document start, top-level frame only
  NavigationHook on_navigation;                // none: every navigation loads
  NewWindowHook on_new_window;                 // none: new-window requests are refused
  std::shared_ptr<DownloadHook> on_download;   // none: downloads in this window are refused
  PageLoadHook on_page_load;
  PermissionHook on_permission;  // none: every permission request is denied
  // Notifications of the window's pages (where the page may show them) are handed to the
  // desktop's notification service, with the application's name and icon; a click on one
  // brings the window forward. Without it they are dropped.
  bool desktop_notifications = false;
};

// ---- Command bridge -----------------------------------------------------------------------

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

// ---- Dialogs ------------------------------------------------------------------------------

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

// ---- Handles ------------------------------------------------------------------------------

struct AppState;
struct WindowState;

// A window found by label or just built. The handle does not keep the window open; once the
// window is gone its operations do nothing.
class Window {
 public:
  explicit Window(std::weak_ptr<WindowState> state) : state_(std::move(state)) {}
  void unminimize();
  void show();
  void set_focus();
  // Brings up the system's print dialog for the window's web view, without blocking the caller.
  void print();
  // Shows `question` in a dialog attached to the window (not modal), without blocking the
  // caller; `on_answer` runs on the UI thread once. A window that is gone answers "dismissed".
  void ask(Question question, std::function<void(Answer)> on_answer);

 private:
  std::weak_ptr<WindowState> state_;
};

// The running application. Copies are cheap clones of one handle. Methods marked "any thread"
// may be called from background threads; everything else belongs to the UI thread.
class App {
 public:
  explicit App(std::shared_ptr<AppState> state) : state_(std::move(state)) {}

  const config::Settings& settings() const;  // any thread

  Result<Window> build_window(WindowOptions options);
  std::optional<Window> get_window(std::string_view label);

  // Hands an address or a file to the system's default handler for it, naming no application.
  // Does not wait for the handler; a failure is ignored. Any thread.
  void open_url(const std::string& url);
  void open_path(const std::string& path);

  // Shows a message box attached to no window, without blocking the caller; `on_answer` runs on
  // the UI thread with true when the confirming button was chosen. Any thread.
  void show_message(MessageDialog dialog, std::function<void(bool confirmed)> on_answer = {});

  // Path service.
  std::optional<std::string> download_dir() const;  // the user's downloads folder, if the system names one
  std::string config_dir() const;                   // the application's per-user configuration folder

  // Downloads. The file the engine writes while a download bound for `destination` is running,
  // before it moves it into place; and the system's content type of a file (by its name and its
  // first bytes, as the opener sees it), with the type hierarchy to read it against.
  std::string download_temp_path(const std::string& destination) const;
  std::optional<std::string> content_type_of(const std::string& path) const;
  bool content_type_is_a(std::string_view type, std::string_view kind) const;

  // Runs the event loop until the user quits or the last window has closed; the exit status.
  int run();

 private:
  std::shared_ptr<AppState> state_;
};

// ---- Builder ------------------------------------------------------------------------------

// Called in the running copy for each later launch of the program, with that launch's command
// line and working directory.
using SingleInstanceHook = std::function<void(App&, std::vector<std::string> args, std::string cwd)>;
// Called once on the UI thread when the event loop is ready.
using SetupHook = std::function<Result<void>(App&)>;

struct WindowStateOptions {
  std::string file_name = ".window-state.json";
};

class AppBuilder {
 public:
  AppBuilder();
  ~AppBuilder();
  AppBuilder(AppBuilder&&) noexcept;

  AppBuilder& single_instance(SingleInstanceHook hook);
  AppBuilder& window_state(WindowStateOptions options = {});
  AppBuilder& opener();
  AppBuilder& dialogs();
  AppBuilder& command_handler(CommandHandler handler);
  AppBuilder& setup(SetupHook hook);
  // Pages of these origins ("https://host") may show notifications without asking first.
  AppBuilder& notifications(std::vector<std::string> granted_origins);
  // Spell checking of text fields in these dictionaries ("pt_BR", "en_US"); a language without
  // an installed dictionary is skipped.
  AppBuilder& spell_checking(std::vector<std::string> languages);

  // Builds the application. When another copy of the program is running, this launch is handed
  // over to it and the process ends here with status 0.
  Result<App> build(config::Settings settings, int argc, char** argv);

 private:
  std::unique_ptr<AppState> pending_;
};

// The user's language names in order of preference, from the locale environment
// ("pt_BR.UTF-8", "pt_BR", "pt", "C").
std::vector<std::string> user_language_names();

}  // namespace platform
