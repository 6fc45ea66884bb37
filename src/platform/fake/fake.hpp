#pragma once
// An in-memory platform for the program's unit tests. It implements the platform interface
// without a display: building a window records its options, and every request of the program
// (an address or a file to open, a dialog, an HTTP request, a window operation) is recorded for
// the test to read. The test plays the engine and the user: it calls the hooks that the program
// put on a window, answers dialogs and scripts HTTP answers.
//
// Link orvel_platform_fake instead of orvel_platform; nothing else changes for the program.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/app.hpp"
#include "platform/http.hpp"

namespace platform {

// One window the program built.
struct WindowRecord {
  WindowOptions options;
  bool open = true;
  // The handle's operations in the order they were asked for: "unminimize", "show",
  // "set_focus", "print", "load <url>", "replace <url>", "reload", "close".
  std::vector<std::string> calls;
  std::string address;  // what Window::address() answers: the test sets it
  // The questions put in the window, in order; a test answers them with fake::answer_question.
  struct Asked {
    Question question;
    std::function<void(Answer)> on_answer;
    bool answered = false;
  };
  std::vector<Asked> questions;
  // The page dialogs shown in the window, in order; a test answers them with
  // fake::answer_page_dialog.
  struct PageDialogShown {
    PageDialog dialog;
    std::function<void(PageDialogResult)> on_result;
    bool answered = false;
  };
  std::vector<PageDialogShown> page_dialogs;
  // The credentials dialogs shown in the window, in order; a test answers them through
  // `on_answer`.
  struct CredentialsAsked {
    CredentialsDialog dialog;
    std::function<void(std::optional<Credentials>)> on_answer;
  };
  std::vector<CredentialsAsked> credentials_dialogs;
  std::weak_ptr<AppRecord> app;  // for close(), which takes the window off the open ones
};

struct AppRecord {
  AppConfig config;
  AppOptions options;
  std::string config_dir = "/fake/config";
  bool ran = false;

  std::map<std::string, std::shared_ptr<WindowRecord>, std::less<>> windows;  // open ones, by label
  std::vector<std::shared_ptr<WindowRecord>> built;                           // every one, in order

  // What the program asked for from any thread; read under `mutex`, or after `wait_until`.
  struct Dialog {
    MessageDialog dialog;
    std::function<void(bool confirmed)> on_answer;
  };
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::string> opened_urls;
  std::vector<std::string> opened_paths;
  // The `on_done` of every open_path, in order: a test runs one to finish that launch.
  std::vector<std::function<void()>> opening;
  std::vector<Dialog> shown;

  // The desktop's store of secrets (UI thread only): none when no store answers. A search
  // answers at once; storing replaces the entry of the same origin and user, and dates it one
  // second after the last one stored.
  struct Secret {
    SavedCredential credential;
    std::string label;
  };
  std::optional<std::vector<Secret>> secrets = std::vector<Secret>{};
  std::int64_t secrets_clock = 1000;
};

namespace fake {

// A fresh application as the builder would make it, with the opener and the dialogs on.
std::shared_ptr<AppRecord> make_app(AppConfig config = {});

// Waits (up to a generous limit, for work that the program does on threads of its own) until
// `done` holds for the record; false when it never did.
bool wait_until(AppRecord& app, const std::function<bool(const AppRecord&)>& done,
                std::chrono::milliseconds limit = std::chrono::seconds(10));

// The user answers dialog `index` (in the order shown): its `on_answer` runs here, as it would on
// the UI thread, and is then let go, as the toolkit's dialog lets go of it when it closes (a
// callback that holds the App would otherwise keep the record alive for good). A dialog is
// answered once.
void answer(AppRecord& app, size_t index, bool confirmed);

// The window closes, as when the user closes it; its open questions are answered "dismissed".
void close(AppRecord& app, const std::string& label);

// The user answers question `index` (in the order asked) of the window; false when there is no
// such question or it was answered already. Its `on_answer` is let go after it ran.
bool answer_question(WindowRecord& window, size_t index, Answer answer);

// The user answers page dialog `index` (in the order shown) of the window; false when there is no
// such dialog or it was answered already.
bool answer_page_dialog(WindowRecord& window, size_t index, PageDialogResult result);

// What user_language_names() returns (by default: "C").
void set_language_names(std::vector<std::string> names);

// HTTP: every request is recorded; each answer is taken from the front of the script (an empty
// script answers with an error).
struct Http {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<http::Request> requests;
  std::deque<Result<http::Response>> script;
};
Http& http();  // the process's one client; reset it at the start of a test
void reset_http();
// Waits (as wait_until does) until `count` requests have been sent; false when they never were.
bool wait_for_requests(size_t count, std::chrono::milliseconds limit = std::chrono::seconds(10));

}  // namespace fake
}  // namespace platform
