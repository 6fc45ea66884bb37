#pragma once
// Shared state of the GTK backend. Only platform/gtk/ includes this header.
#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>
#include <webkit2/webkit2.h>

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gtk/gobject.hpp"
#include "platform/app.hpp"

namespace platform {
namespace gtk {
using UserScriptPtr = Owned<WebKitUserScript, webkit_user_script_unref>;
struct NavigationState;
struct Zoom;
struct FileChooser;
struct Transfer;
struct CaretBrowsing;
struct FindBar;
struct LoadProgress;
struct LinkPreview;
struct Authentication;
struct PageDialogState;
struct Quitting;
struct DownloadRegistry;  // downloads in flight, platform/gtk/downloads.cpp
struct PrintJobs;         // print requests in progress, platform/gtk/print.cpp
struct Spelling;
}  // namespace gtk

// A window: what is its own (its options, the toplevel, the view and the overlay around it, the
// links to the application and to itself), and a handle to each feature's state, which that
// feature's file defines and alone reads and writes. A handle is null in a window without the
// feature.
struct WindowRecord {
  WindowOptions options;  // options.label names the window
  GtkWindow* window = nullptr;     // owned by GTK (the application holds it until it is destroyed)
  WebKitWebView* view = nullptr;   // owned by the window
  GtkWidget* overlay = nullptr;    // holds the view and what shows over it; owned by the window
  std::weak_ptr<AppRecord> app;
  std::weak_ptr<WindowRecord> self;

  std::shared_ptr<gtk::NavigationState> navigation;  // platform/gtk/navigation.cpp, in every window
  std::shared_ptr<gtk::Zoom> zoom;                   // platform/gtk/zoom.cpp
  std::shared_ptr<gtk::FileChooser> file_chooser;    // platform/gtk/file_chooser.cpp
  std::shared_ptr<gtk::Transfer> transfer;           // files from the desktop, platform/gtk/drop.cpp
  std::shared_ptr<gtk::FindBar> find_bar;            // platform/gtk/find_bar.cpp
  std::shared_ptr<gtk::PageDialogState> page_dialogs;  // platform/gtk/page_dialogs.cpp
  std::shared_ptr<gtk::LoadProgress> load_progress;    // platform/gtk/load_progress.cpp
  std::shared_ptr<gtk::LinkPreview> link_preview;      // platform/gtk/link_preview.cpp
  std::shared_ptr<gtk::Authentication> authentication;  // platform/gtk/authentication.cpp
  std::shared_ptr<gtk::CaretBrowsing> caret_browsing;  // platform/gtk/caret_browsing.cpp, from F7
};

struct WindowStateStore;    // window-state persistence, platform/gtk/window_state.cpp
struct DocumentFilters;     // compiled document filters, platform/gtk/document_filter.cpp
struct NotificationCenter;  // desktop notifications, platform/gtk/notifications.cpp
struct DesktopPreferences;  // colour scheme and contrast, platform/gtk/preferences.cpp

// The application: its own (config, options, the GtkApplication and the engine's context, the
// windows, how it was started and run) and a handle to each feature's state, as for windows.
struct AppRecord {
  AppConfig config;
  std::weak_ptr<AppRecord> self;  // for the App handles that signal handlers hand to hooks
  AppOptions options;

  gtk::Ref<GtkApplication> application;
  gtk::Ref<WebKitWebContext> context;
  std::shared_ptr<WindowStateStore> window_state;
  std::shared_ptr<NotificationCenter> notifications;
  std::shared_ptr<DocumentFilters> document_filters;
  std::shared_ptr<DesktopPreferences> preferences;
  std::shared_ptr<gtk::DownloadRegistry> downloads;
  std::shared_ptr<gtk::Spelling> spelling;  // platform/gtk/spelling.cpp, with the first view
  std::map<std::string, std::shared_ptr<WindowRecord>, std::less<>> windows;
  std::shared_ptr<gtk::PrintJobs> print_jobs;  // platform/gtk/print.cpp, from the first request
  std::shared_ptr<gtk::Quitting> quitting;  // the quit command is asking the windows in turn
  bool setup_done = false;
  std::optional<int> handed_over;  // a later launch: the running copy's answer to it
  bool software_rendering = false;  // web views are painted without the GL compositor
  int argc = 0;
  char** argv = nullptr;

  AppRecord();
  ~AppRecord();
};

namespace gtk {

// The App handle of a window's application (the application outlives its windows).
App app_of(const WindowRecord& w);

// Whether the windowing system lets a program read and set its windows' positions (X11; not
// Wayland). In platform/gtk/window_state.cpp.
bool can_position(GtkWidget* widget);

// Window-state persistence (platform/gtk/window_state.cpp).
void window_state_load(AppRecord& app, const std::string& folder);  // once, at build
void window_state_attach(AppRecord& app, WindowRecord& window);  // before the window is shown
void window_state_save(AppRecord& app);                         // once, at exit

// Fitting a window into its monitor's work area (platform/gtk/window_fit.cpp): after its
// size is settled (creator, saved state) and before it is first shown.
void fit_to_screen(WindowRecord& window);

// Navigation (platform/gtk/navigation.cpp): the state, made first; the view's decide-policy,
// create, load-changed and notify::uri signals, before any other feature's handlers.
void navigation_attach(WindowRecord& window);
void navigation_attach_view(WindowRecord& window);
// The document filter is in the view's content manager: navigations whose answer depends on the
// frame are left to it.
void navigation_filter_active(WindowRecord& window);
// A top-frame load failed: TRUE when the document filter stopped it and the navigation's answer
// has been carried out (no failure to report).
bool navigation_load_failed(WindowRecord& window, const GError* error, const gchar* uri);
// The page's process ended (until a page commits again, replace() loads in place of a script).
void navigation_page_gone(WindowRecord& window);
// The address of the document in the top frame, set when a load commits and on same-document
// navigations (while a load is pending the old document still runs: the command bridge checks
// calls against this), and the number of documents it has shown.
const std::string& document_address(const WindowRecord& window);
std::uint64_t document_number(const WindowRecord& window);
// A load of the program's own (Window::load, replace, reload) is on its way: the page is left
// without its question.
bool program_load(const WindowRecord& window);
// The page the window last showed: the top frame's document, or, before the first one
// committed, the address being opened.
std::string last_address(const WindowRecord& window);

// Document filter (platform/gtk/document_filter.cpp): the window's content rules, compiled once
// per text and added to the view's content manager as soon as they are ready.
void document_filter_attach(AppRecord& app, WindowRecord& window, WebKitUserContentManager* ucm);

// Command bridge (platform/gtk/bridge.cpp): installs the page-side entry and the message
// handler on a new web view's content manager.
void bridge_attach(WindowRecord& window, WebKitUserContentManager* ucm);
// Adds a script of the program's own, run at document start in the top frame or in every frame:
// in a script world of its own that pages cannot see (their `window.webkit` stays undefined), or,
// with no world, in the page's world.
void add_script(WebKitUserContentManager* ucm, const char* source, const char* world,
                WebKitUserContentInjectedFrames frames);
// Adds one of the program's page scripts (platform/gtk/scripts/*.js, embedded by the build), a
// function that add_script runs at document start: called with the message handler `handler` of
// `world` (and not at all where the world lacks it), or with no handler when `handler` is null,
// then with `args`, each passed as a string.
void add_page_script(WebKitUserContentManager* ucm, std::string_view script, const char* world, const char* handler,
                     WebKitUserContentInjectedFrames frames, std::initializer_list<std::string_view> args = {});

// Downloads (platform/gtk/downloads.cpp): the context's download-started signal, and, in a
// window with a download hook, responses the view cannot show (after the window's own
// decide-policy handler).
// At attach, what a download in flight left behind when the program last ended without
// cleaning up (killed, a crash, power loss) is removed first.
void downloads_attach(AppRecord& app, WebKitWebContext* context);
void downloads_attach_view(WindowRecord& window);
// Downloads that have not finished: of the window, or of every window (null).
int downloads_running(const AppRecord& app, const WindowRecord* window);
// Cancels them and removes what they had written; their hook hears nothing more of them.
void downloads_abandon(AppRecord& app, const WindowRecord* window);

// Window keys (platform/gtk/keys.cpp): the key table's actions on the window and its view.
void keys_attach(WindowRecord& window);

// Zoom (platform/gtk/zoom.cpp): in windows with the zoom keys, Control+scroll on the view and
// the window's zoom actions; once the window is built.
void zoom_attach(WindowRecord& window);

// Find bar (platform/gtk/find_bar.cpp): a search bar in the window's overlay.
void find_bar_attach(WindowRecord& window);
void find_bar_open(WindowRecord& window);
void find_bar_step(WindowRecord& window, bool backwards);

// Puts `widget` over the page in the window's overlay (platform/gtk/window.cpp): hidden until
// shown, and the pointer goes through it to the page.
void add_over_page(WindowRecord& window, GtkWidget* widget);

// Loading (platform/gtk/load_progress.cpp): the progress bar and busy pointer of a slow load of
// the top frame, and Esc to stop it.
void load_progress_attach(WindowRecord& window);

// Where a link leads (platform/gtk/link_preview.cpp): the address of the link under the pointer
// or in the keyboard's focus, at the bottom of the view. Its content manager learns of focused
// links.
void link_preview_attach(WindowRecord& window, WebKitUserContentManager* ucm);
void link_preview_attach_view(WindowRecord& window);

// Caret browsing (platform/gtk/caret_browsing.cpp): F7 asks, then turns it on; F7 again, off.
void caret_browsing_toggle(WindowRecord& window);

// HTTP authentication (platform/gtk/authentication.cpp): the view's authenticate signal.
void authentication_attach_view(WindowRecord& window);

// Context menu (platform/gtk/context_menu.cpp): the window's filter over the engine's items.
void context_menu_attach(WindowRecord& window);

// Printing (platform/gtk/print.cpp): the system's print dialog for the window's view, one at a
// time, never blocking; and pages' own window.print() routed to it.
void print_dialog_show(WindowRecord& window);
void print_dialog_attach(WindowRecord& window);

// Permission requests (platform/gtk/permissions.cpp): the view's permission-request signal.
void permissions_attach_view(WindowRecord& window);

// Pages' dialogs and the question before a page is left (platform/gtk/page_dialogs.cpp): the
// view's script-dialog and close signals and the window's delete event; and the quit command,
// which asks every window's page in turn before the loop ends.
void page_dialogs_attach(WindowRecord& window);
void quit_asking(AppRecord& app);

// Desktop notifications (platform/gtk/notifications.cpp): the context's notification
// permissions and the application's click action, once; the view's show-notification signal.
void notifications_attach(AppRecord& app, WebKitWebContext* context);
void notifications_attach_view(WindowRecord& window);

// Spell checking (platform/gtk/spelling.cpp): a new web view's content manager learns when a
// checked field first takes the focus; the context's dictionaries are loaded then.
void spelling_attach_view(AppRecord& app, WebKitUserContentManager* ucm);
// When a page cannot be shown (platform/gtk/recovery.cpp): the engine's process-terminated and
// load-failed signals of a new web view.
void recovery_attach(WindowRecord& window);
// The session-end signals (platform/gtk/session_signals.cpp), once the loop runs.
void session_signals_attach(AppRecord& app);

// Rendering (platform/gtk/rendering.cpp). Once, before the toolkit starts: probes the machine
// and, without a GPU, switches the engine's GL compositor off; true when the web views are to
// be painted without it (hardware-acceleration policy "never").
bool prepare_rendering();
// Keeps those switches out of the environment of programs started through `context`.
void forget_rendering_switch(GAppLaunchContext* context);

// The desktop's preferences (platform/gtk/preferences.cpp): once the application is registered,
// its colour scheme and contrast as GTK's settings, followed live.
void preferences_attach(AppRecord& app);

// File choosers (platform/gtk/file_chooser.cpp): a new web view's content manager learns which
// file input a click opens; the view's run-file-chooser signal.
void file_chooser_attach(WindowRecord& window, WebKitUserContentManager* ucm);
void file_chooser_attach_view(WindowRecord& window);

// Sign-in forms (platform/gtk/credentials.cpp): a new web view's content manager learns of the
// top frame's sign-in forms, submitted and shown, and fills them.
void credentials_attach(WindowRecord& window, WebKitUserContentManager* ucm);
// Files from the desktop for pages (platform/gtk/drop.cpp, paste.cpp): the program's world in
// the top frame of a new web view, its drops and pastes; the view's drag signals and the
// chooser that hands the files to the page.
constexpr const char* transfer_world = "transfer";
constexpr const char* transfer_handler = "transfer";
void transfer_attach(WindowRecord& window, WebKitUserContentManager* ucm);
void transfer_attach_view(WindowRecord& window);
void paste_attach(WindowRecord& window, WebKitUserContentManager* ucm);
// The regular local files among `uris` (file: addresses), as paths.
std::vector<std::string> local_files(const std::vector<std::string>& uris);
// The files' names, MIME types (empty where none is known) and modification times in
// milliseconds, as the JSON list that the program's world takes.
std::string describe_files(const std::vector<std::string>& paths);
// Gives the window's page `paths` through the next chooser that the program's own input asks for.
void grant_files(WindowRecord& window, std::vector<std::string> paths);

// The desktop's portal on the session bus (file choosers, the desktop's settings).
constexpr const char* portal_name = "org.freedesktop.portal.Desktop";
constexpr const char* portal_path = "/org/freedesktop/portal/desktop";

// Runs `f` on the UI thread (at once when already there).
void on_main_thread(std::function<void()> f);
// Runs `f` from the UI thread's main loop, once the current callback is over.
void later(std::function<void()> f);

}  // namespace gtk
}  // namespace platform
