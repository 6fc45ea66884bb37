#pragma once
// The web-view application: its builder and event loop, the single-instance guard,
// window-state persistence, the opener, message dialogs and the path service.
//
// The platform interface shows no toolkit or engine type: the program's wiring compiles against
// it alone. The GTK 3 + WebKitGTK backend lives in platform/gtk/, an in-memory one for tests in
// platform/fake/.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/assets.hpp"
#include "core/capacidades.hpp"
#include "core/icon.hpp"
#include "core/identity.hpp"
#include "platform/command.hpp"
#include "platform/credentials.hpp"
#include "platform/dialog.hpp"
#include "platform/result.hpp"
#include "platform/window.hpp"

namespace platform {

// The program's embedded files, served to its web views under an origin of their own.
struct AssetSource {
  std::string scheme;  // registered with the engine
  std::string origin;  // scheme://host
  core::AssetLookup lookup;
};

// Everything the platform takes from the program when it builds the application.
struct AppConfig {
  core::Identity identity;
  core::Capacidades capacidades;  // every command-bridge call is checked against it
  AssetSource assets;
  // For windows, when the icon theme has none under the app id: 32x32 and its 64x64 form.
  core::Icon default_icon;
  core::Icon default_icon_2x;
};

// The backend's own record of the running application.
struct AppRecord;

// The running application. Copies are cheap clones of one handle. Methods marked "any thread"
// may be called from background threads; everything else belongs to the UI thread.
class App {
 public:
  explicit App(std::shared_ptr<AppRecord> record) : record_(std::move(record)) {}

  Result<Window> build_window(WindowOptions options);
  std::optional<Window> get_window(std::string_view label);

  // Hands an address or a file to the system's default handler for it, naming no application.
  // Does not wait for the handler; a failure is ignored. Any thread. A file's `on_done` runs on
  // the UI thread once the handler has been started, or could not be.
  void open_url(const std::string& url);
  void open_path(const std::string& path, std::function<void()> on_done = {});

  // Shows a message box attached to no window, without blocking the caller; `on_answer` runs on
  // the UI thread with true when the confirming button was chosen. Any thread.
  void show_message(MessageDialog dialog, std::function<void(bool confirmed)> on_answer = {});

  // The desktop's store of secrets (its Secret Service), under the schema that the builder was
  // given; `found` and `done` run on the UI thread. A search finds the entries of one origin;
  // storing replaces the entry of the same origin and user. Without the store, nothing is found
  // and nothing stored (done(false)).
  void find_saved_credentials(const std::string& origin, SavedCredentialsFound found);
  void save_credential(SavedCredential credential, const std::string& label, std::function<void(bool)> done = {});

  // Path service: the application's per-user configuration folder.
  std::string config_dir() const;

  // Runs the event loop until the user quits or the last window has closed; the exit status.
  // For a launch that was handed over, returns at once with the running copy's answer.
  int run();

  // This launch was handed over to the copy of the program that was running already (the
  // builder did it): this process has no window and no event loop of its own.
  bool handed_over() const;

 private:
  std::shared_ptr<AppRecord> record_;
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

// What the program asks of the application before it is built: its hooks and the services it
// uses. One record for every backend; the builder fills it in.
struct AppOptions {
  SingleInstanceHook single_instance;
  std::optional<WindowStateOptions> window_state;  // none: no window state is kept
  bool opener = false;
  bool dialogs = false;
  CommandHandler command_handler;  // none: every page command is unknown
  SetupHook setup;
  // The engine counts notifications of these origins ("https://host") as granted before any page
  // asks; whether one shows is still the window's permission state hook's to say.
  std::optional<std::vector<std::string>> notification_origins;
  // Spell checking of text fields in these dictionaries ("pt_BR", "en_US"); a language without
  // an installed dictionary is skipped.
  std::optional<std::vector<std::string>> spell_languages;
  // SIGTERM, SIGHUP and SIGINT (a logout, a closed terminal, Ctrl+C) end the event loop as the
  // quit command does; a second one while the program ends stops it at once.
  bool quit_on_session_signals = false;
  // The desktop's colour scheme and contrast reach every window's pages (prefers-color-scheme,
  // prefers-contrast; the toolkit's own widgets follow too), and follow it when they change.
  // Its text size reaches them without it: the engine zooms pages by the toolkit's font
  // resolution, on top of the view's own zoom.
  bool desktop_preferences = false;
  // The desktop's store of secrets keeps the application's credentials under this schema name
  // (attributes: origin, user). None: nothing is ever found or stored.
  std::optional<std::string> saved_credentials;
};

class AppBuilder {
 public:
  AppBuilder& single_instance(SingleInstanceHook hook);
  AppBuilder& window_state(WindowStateOptions options = {});
  AppBuilder& opener();
  AppBuilder& dialogs();
  AppBuilder& command_handler(CommandHandler handler);
  AppBuilder& setup(SetupHook hook);
  AppBuilder& notifications(std::vector<std::string> granted_origins);
  AppBuilder& spell_checking(std::vector<std::string> languages);
  AppBuilder& quit_on_session_signals();
  AppBuilder& desktop_preferences();
  AppBuilder& saved_credentials(std::string schema);

  // Builds the application (in the backend). When another copy of the program is running, this
  // launch is handed over to it, and the application answers handed_over().
  Result<App> build(AppConfig config, int argc, char** argv);

 private:
  AppOptions options_;
};

// The user's language names in order of preference, from the locale environment
// ("pt_BR.UTF-8", "pt_BR", "pt", "C").
std::vector<std::string> user_language_names();

}  // namespace platform
