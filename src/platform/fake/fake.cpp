// The in-memory platform.
#include "platform/fake/fake.hpp"

#include <utility>

namespace platform {

// ---- Builder --------------------------------------------------------------------------------

Result<App> AppBuilder::build(AppConfig config, int, char**) {
  auto app = std::make_shared<AppRecord>();
  app->config = std::move(config);
  // Takes the options out of the builder, so one builder serves one application.
  app->options = std::move(options_);
  return App(app);
}

// ---- App ------------------------------------------------------------------------------------

Result<Window> App::build_window(WindowOptions options) {
  // The label is the key of the open windows; it becomes free again once fake::close erases the
  // entry.
  if (record_->windows.contains(options.label))
    return std::unexpected(Error{"a window labelled \"" + options.label + "\" already exists"});
  auto w = std::make_shared<WindowRecord>();
  w->options = std::move(options);
  // A weak link: the application's record owns its windows, and a strong one back would keep both
  // alive for good.
  w->app = record_;
  record_->windows.emplace(w->options.label, w);
  // Keeps the record after closing, so a test can still read its calls and answers.
  record_->built.push_back(w);
  return Window(w);
}

std::optional<Window> App::get_window(std::string_view label) {
  const auto it = record_->windows.find(label);
  if (it == record_->windows.end()) return std::nullopt;
  return Window(it->second);
}

void App::open_url(const std::string& url) {
  {
    // The lock ends before the notification, so a woken wait_until can take the mutex at once.
    std::lock_guard lock(record_->mutex);
    record_->opened_urls.push_back(url);
  }
  record_->changed.notify_all();
}

void App::open_path(const std::string& path, std::function<void()> on_done) {
  {
    std::lock_guard lock(record_->mutex);
    record_->opened_paths.push_back(path);
    record_->opening.push_back(std::move(on_done));
  }
  record_->changed.notify_all();
}

void App::show_message(MessageDialog dialog, std::function<void(bool)> on_answer) {
  {
    std::lock_guard lock(record_->mutex);
    // The callback is only stored; it runs when the test calls fake::answer with this entry's
    // index.
    record_->shown.push_back({std::move(dialog), std::move(on_answer)});
  }
  record_->changed.notify_all();
}

std::string App::config_dir() const { return record_->config_dir; }

// The interface takes the callbacks by value: the GTK backend keeps them until the store answers.
// NOLINTNEXTLINE(performance-unnecessary-value-param)
void App::find_saved_credentials(const std::string& origin, SavedCredentialsFound found) {
  std::optional<std::vector<AppRecord::Secret>>& secrets = record_->secrets;
  if (!record_->options.saved_credentials || !secrets) return found(std::nullopt);
  std::vector<SavedCredential> list;
  for (const AppRecord::Secret& s : *secrets)
    if (s.credential.origin == origin) list.push_back(s.credential);
  found(std::move(list));
}

// NOLINTNEXTLINE(performance-unnecessary-value-param)
void App::save_credential(SavedCredential credential, const std::string& label, std::function<void(bool)> done) {
  std::optional<std::vector<AppRecord::Secret>>& secrets = record_->secrets;
  const bool stored = record_->options.saved_credentials && secrets;
  if (stored) {
    std::erase_if(*secrets, [&](const AppRecord::Secret& s) {
      return s.credential.origin == credential.origin && s.credential.user == credential.user;
    });
    credential.modified = ++record_->secrets_clock;
    secrets->push_back({std::move(credential), label});
  }
  if (done) done(stored);
}

// No other copy of the program runs beside the tests.
bool App::handed_over() const { return false; }

// Runs the setup step once, as the event loop does when it is ready, and ends at once.
int App::run() {
  // A second run() skips the setup and returns 0, even when the first one failed and returned 1.
  if (!record_->ran && record_->options.setup) {
    record_->ran = true;
    if (!record_->options.setup(*this)) return 1;
  }
  return 0;
}

// ---- Window ---------------------------------------------------------------------------------

namespace {
void note(const std::weak_ptr<WindowRecord>& record, const char* call) {
  // An operation on a closed window, or on one whose record is gone, is dropped silently.
  if (auto w = record.lock(); w && w->open) w->calls.emplace_back(call);
}
}  // namespace

void Window::unminimize() { note(record_, "unminimize"); }
void Window::show() { note(record_, "show"); }
void Window::set_focus() { note(record_, "set_focus"); }
void Window::print() { note(record_, "print"); }
void Window::load(const std::string& url) {
  if (auto w = record_.lock(); w && w->open) w->calls.push_back("load " + url);
}
void Window::replace(const std::string& url) {
  if (auto w = record_.lock(); w && w->open) w->calls.push_back("replace " + url);
}
void Window::reload() {
  if (auto w = record_.lock(); w && w->open) w->calls.emplace_back("reload");
}
std::string Window::address() const {
  auto w = record_.lock();
  // Unlike the operations, this still answers after closing, as long as the record exists.
  return w ? w->address : std::string();
}
void Window::close() {
  auto w = record_.lock();
  if (!w || !w->open) return;
  // Recorded here and not in fake::close, so calls tells a close by the program from one by the
  // user.
  w->calls.emplace_back("close");
  if (auto app = w->app.lock()) fake::close(*app, w->options.label);
  // Needed when the application's record is already gone and fake::close could not clear the flag.
  w->open = false;
}

void Window::ask(Question question, std::function<void(Answer)> on_answer) {
  auto w = record_.lock();
  if (!w || !w->open) {
    // The callback runs before ask() returns, so a caller must be ready for the answer by then.
    if (on_answer) on_answer(Answer::dismissed);
    return;
  }
  w->questions.push_back({std::move(question), std::move(on_answer)});
}

void Window::show_page_dialog(PageDialog dialog, std::function<void(PageDialogResult)> on_result) {
  auto w = record_.lock();
  if (!w || !w->open) {
    // The empty result reads as not confirmed, with no text and the box unchecked.
    if (on_result) on_result({});
    return;
  }
  w->page_dialogs.push_back({std::move(dialog), std::move(on_result)});
}

void Window::ask_credentials(const CredentialsDialog& dialog, std::function<void(std::optional<Credentials>)> on_answer) {
  auto w = record_.lock();
  if (!w || !w->open) {
    if (on_answer) on_answer(std::nullopt);
    return;
  }
  w->credentials_dialogs.push_back({dialog, std::move(on_answer)});
}

namespace {
std::vector<std::string>& language_names() {
  static std::vector<std::string> names{"C"};
  return names;
}
}  // namespace

std::vector<std::string> user_language_names() { return language_names(); }

// ---- HTTP -----------------------------------------------------------------------------------

Result<http::Response> http::get(const Request& request) {
  fake::Http& h = fake::http();
  Result<Response> answer = std::unexpected(Error{"no answer scripted"});
  {
    std::lock_guard lock(h.mutex);
    // Recording and taking the answer share one lock, so requests and answers pair up in order
    // even across threads: with two scripted answers, the third request gets the error.
    h.requests.push_back(request);
    if (!h.script.empty()) {
      answer = std::move(h.script.front());
      h.script.pop_front();
    }
  }
  h.changed.notify_all();
  return answer;
}

// ---- For the tests ----------------------------------------------------------------------------

namespace fake {

std::shared_ptr<AppRecord> make_app(AppConfig config) {
  auto app = std::make_shared<AppRecord>();
  app->config = std::move(config);
  app->options.opener = true;
  app->options.dialogs = true;
  return app;
}

bool wait_until(AppRecord& app, const std::function<bool(const AppRecord&)>& done, std::chrono::milliseconds limit) {
  std::unique_lock lock(app.mutex);
  // The condition runs with the mutex held, so it must not call anything that locks it again, such
  // as open_url. It is checked before the first wait, so a condition that already holds returns at
  // once.
  return app.changed.wait_for(lock, limit, [&] { return done(app); });
}

void answer(AppRecord& app, size_t index, bool confirmed) {
  std::function<void(bool)> on_answer;
  {
    std::lock_guard lock(app.mutex);
    if (index >= app.shown.size()) return;
    // Moved out under the lock but called after it, because the callback may show another message,
    // which takes the same mutex.
    on_answer = std::move(app.shown[index].on_answer);
    // A moved-from function has no specified content; clearing it makes a second answer do
    // nothing.
    app.shown[index].on_answer = nullptr;
  }
  if (on_answer) on_answer(confirmed);
}

void close(AppRecord& app, const std::string& label) {
  const auto it = app.windows.find(label);
  if (it == app.windows.end()) return;
  // Holds the record past the erase below; label may refer to the text inside its options.
  std::shared_ptr<WindowRecord> w = it->second;
  // Cleared before the callbacks run, so one that asks again is dismissed at once and does not
  // lengthen the lists.
  w->open = false;
  app.windows.erase(it);
  // Entries answered earlier are skipped by answer_question: of three questions with the first
  // answered, only the second and third get "dismissed".
  for (size_t i = 0; i < w->questions.size(); ++i) answer_question(*w, i, Answer::dismissed);
  for (size_t i = 0; i < w->page_dialogs.size(); ++i) answer_page_dialog(*w, i, {});
}

bool answer_page_dialog(WindowRecord& window, size_t index, PageDialogResult result) {
  if (index >= window.page_dialogs.size() || window.page_dialogs[index].answered) return false;
  // Marked before the callback, so an answer to the same index from inside it returns false.
  window.page_dialogs[index].answered = true;
  // A copy: the answer may show the next dialog, which grows the list.
  std::function<void(PageDialogResult)> on_result = window.page_dialogs[index].on_result;
  if (on_result) on_result(std::move(result));
  return true;
}

bool answer_question(WindowRecord& window, size_t index, Answer answer) {
  if (index >= window.questions.size() || window.questions[index].answered) return false;
  window.questions[index].answered = true;
  // A copy: the answer may put the next question, which grows the list.
  std::function<void(Answer)> on_answer = std::exchange(window.questions[index].on_answer, nullptr);
  // Then let go, as the toolkit's dialog lets go of it when it closes.
  if (on_answer) on_answer(answer);
  return true;
}

void set_language_names(std::vector<std::string> names) { language_names() = std::move(names); }

Http& http() {
  // Shared by the whole process, so requests and unused answers carry over until reset_http.
  static Http client;
  return client;
}

bool wait_for_requests(size_t count, std::chrono::milliseconds limit) {
  Http& h = http();
  std::unique_lock lock(h.mutex);
  // Counts requests since the last reset_http. A request is recorded before its answer is
  // returned, so true does not mean that the program has handled the answer.
  return h.changed.wait_for(lock, limit, [&] { return h.requests.size() >= count; });
}

void reset_http() {
  Http& h = http();
  std::lock_guard lock(h.mutex);
  h.requests.clear();
  h.script.clear();
}

}  // namespace fake
}  // namespace platform
