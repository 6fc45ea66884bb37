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

#include "core/settings.hpp"
#include "platform/command.hpp"
#include "platform/dialog.hpp"
#include "platform/result.hpp"
#include "platform/window.hpp"

namespace platform {

// The backend's own record of the running application.
struct AppRecord;

// The running application. Copies are cheap clones of one handle. Methods marked "any thread"
// may be called from background threads; everything else belongs to the UI thread.
class App {
 public:
  explicit App(std::shared_ptr<AppRecord> record) : record_(std::move(record)) {}

  const core::Settings& settings() const;  // any thread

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

  // Builds the application. When another copy of the program is running, this launch is handed
  // over to it and the process ends here with status 0.
  Result<App> build(core::Settings settings, int argc, char** argv);

 private:
  std::unique_ptr<AppRecord> pending_;
};

}  // namespace platform
