// The application builder's options, the same for every backend; each backend has its own build().
#include "platform/app.hpp"

namespace platform {

// Collects the program's choices in options_ and returns the same builder from every step, so
// calls chain in any order. Nothing takes effect here: build() moves options_ into the
// application's record, so a step called after it no longer reaches that application. A repeated
// step replaces the earlier value.
AppBuilder& AppBuilder::single_instance(SingleInstanceHook hook) {
  options_.single_instance = std::move(hook);
  return *this;
}
AppBuilder& AppBuilder::window_state(WindowStateOptions options) {
  options_.window_state = std::move(options);
  return *this;
}
AppBuilder& AppBuilder::opener() {
  options_.opener = true;
  return *this;
}
AppBuilder& AppBuilder::dialogs() {
  options_.dialogs = true;
  return *this;
}
AppBuilder& AppBuilder::command_handler(CommandHandler handler) {
  options_.command_handler = std::move(handler);
  return *this;
}
AppBuilder& AppBuilder::setup(SetupHook hook) {
  options_.setup = std::move(hook);
  return *this;
}
// The list is taken whole: a second call drops the origins of the first.
AppBuilder& AppBuilder::notifications(std::vector<std::string> granted_origins) {
  options_.notification_origins = std::move(granted_origins);
  return *this;
}
AppBuilder& AppBuilder::spell_checking(std::vector<std::string> languages) {
  options_.spell_languages = std::move(languages);
  return *this;
}
AppBuilder& AppBuilder::quit_on_session_signals() {
  options_.quit_on_session_signals = true;
  return *this;
}
AppBuilder& AppBuilder::desktop_preferences() {
  options_.desktop_preferences = true;
  return *this;
}

AppBuilder& AppBuilder::saved_credentials(std::string schema) {
  options_.saved_credentials = std::move(schema);
  return *this;
}

}  // namespace platform
