// Pages' script dialogs (alert, confirm, prompt), the question before a page is left, and closing
// windows and quitting, which ask that question first.
//
// WebKit emits "script-dialog" for every alert, confirm and prompt of the view's frames and for a
// page's beforeunload question (a navigation or reload away from it, or webkit_web_view_try_close).
// Taken with a reference and TRUE, the dialog is answered later with
// webkit_script_dialog_close(): the page's script waits in its own process, while this process's
// loop goes on, so nothing here runs a nested loop and the window's close button and the quit
// command keep working. A window answers one dialog at a time; later ones wait in turn.
//
// Closing a window (its close button, Ctrl+W, Window::close) and quitting go through
// webkit_web_view_try_close(): the engine runs the page's beforeunload handler and emits "close"
// when the page may go, after the question when the handler asked for one (WebKitGTK 2.50 asks
// only pages that the user has touched). A page that is busy in a loop never answers; after a few
// seconds without the question coming up the window goes anyway.
//
// Before the page, the user is asked about the window's downloads that have not finished, when
// its download hook has a question for that; the page is asked only once the user agreed.
#include <deque>

#include "platform/gtk/internal.hpp"

namespace platform {
namespace gtk {

struct PendingDialog {
  WebKitScriptDialog* dialog = nullptr;  // our reference, until it is answered
  PageDialogRequest request;
  bool for_close = false;  // a leave question that came while the window was closing
  bool in_signal = false;  // the engine's script-dialog emission is still under way
  bool answered = false;
};

struct PageDialogState {
  std::deque<std::shared_ptr<PendingDialog>> queue;  // the front one is being asked
  bool asking = false;
  GtkWidget* shown = nullptr;  // the dialog on screen, a toplevel owned by GTK
  enum class Closing { none, window, quit } closing = Closing::none;
  bool close_allowed = false;  // the page agreed: the next delete event closes the window
  guint close_timeout = 0;
  bool asking_downloads = false;    // the question about the window's downloads is up
  bool downloads_agreed = false;    // answered "go": the close goes on with the page
};

struct Quitting {
  // Still to be asked about their downloads, then about their pages, in turn.
  std::deque<std::weak_ptr<WindowRecord>> downloads;
  std::deque<std::weak_ptr<WindowRecord>> remaining;
};

namespace {

constexpr guint unanswered_close_ms = 1000;

WindowRecord* record_of(gpointer data) { return static_cast<WindowRecord*>(data); }

PageDialogState& state_of(WindowRecord& w) {
  if (!w.page_dialogs) w.page_dialogs = std::make_shared<PageDialogState>();
  return *w.page_dialogs;
}

PageDialogKind kind_of(WebKitScriptDialogType type) {
  switch (type) {
    case WEBKIT_SCRIPT_DIALOG_ALERT: return PageDialogKind::alert;
    case WEBKIT_SCRIPT_DIALOG_CONFIRM: return PageDialogKind::confirm;
    case WEBKIT_SCRIPT_DIALOG_PROMPT: return PageDialogKind::prompt;
    case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM: return PageDialogKind::leave;
  }
  return PageDialogKind::alert;
}

// Gives the page its answer and lets go of the engine's dialog. Unanswered: an alert closes, a
// confirmation says false, a prompt null, and a page that asked before leaving stays.
void reply(PendingDialog& p, const PageDialogAnswer& answer) {
  if (p.answered) return;
  p.answered = true;
  switch (p.request.kind) {
    case PageDialogKind::alert:
      break;
    case PageDialogKind::confirm:
    case PageDialogKind::leave:
      webkit_script_dialog_confirm_set_confirmed(p.dialog, answer.confirmed);
      break;
    case PageDialogKind::prompt:
      if (answer.confirmed) webkit_script_dialog_prompt_set_text(p.dialog, answer.text.c_str());
      break;
  }
  // Answered inside the engine's own emission, the dialog must not be closed here: WebKitGTK 2.50
  // lets go of its reference after the signal (closing it then) and would find it gone.
  if (!p.in_signal) webkit_script_dialog_close(p.dialog);
  webkit_script_dialog_unref(p.dialog);
  p.dialog = nullptr;
}

void ask_next(WindowRecord& w);
void leave_refused(WindowRecord& w);
void begin_close(WindowRecord& w, PageDialogState::Closing mode);

void stop_close_timeout(PageDialogState& s) {
  if (s.close_timeout) g_source_remove(s.close_timeout);
  s.close_timeout = 0;
}

// The hook's answer to the dialog at the front of the window's queue.
void on_answered(const std::weak_ptr<WindowRecord>& weak, const std::shared_ptr<PendingDialog>& p,
                 const PageDialogAnswer& answer) {
  if (p->answered) return;
  reply(*p, answer);
  auto w = weak.lock();
  if (!w) return;
  PageDialogState& s = state_of(*w);
  std::erase(s.queue, p);
  s.asking = false;
  if (p->for_close && !answer.confirmed && s.closing != PageDialogState::Closing::none) leave_refused(*w);
  ask_next(*w);
}

void ask_next(WindowRecord& w) {
  PageDialogState& s = state_of(w);
  if (s.asking || !w.window) return;
  // A window on its way out answers its pages' other dialogs at once.
  if (s.closing != PageDialogState::Closing::none)
    while (!s.queue.empty() && !s.queue.front()->for_close) {
      reply(*s.queue.front(), {});
      s.queue.pop_front();
    }
  if (s.queue.empty()) return;
  s.asking = true;
  std::shared_ptr<PendingDialog> p = s.queue.front();
  // The user is being asked: a close waits for the answer, however long it takes.
  if (p->request.kind == PageDialogKind::leave) stop_close_timeout(s);
  App app = app_of(w);
  Window window(w.self);
  std::weak_ptr<WindowRecord> weak = w.self;
  w.options.on_page_dialog(app, window, p->request,
                           [weak, p](const PageDialogAnswer& answer) { on_answered(weak, p, answer); });
}

// Every dialog of the window goes unanswered: the waiting ones at once, the one on screen closes
// (its result goes to the hook, which answers).
void dismiss_all(WindowRecord& w) {
  PageDialogState& s = state_of(w);
  while (s.queue.size() > (s.asking ? 1 : 0)) {
    reply(*s.queue.back(), {});
    s.queue.pop_back();
  }
  if (s.shown) gtk_widget_destroy(s.shown);
}

gboolean on_script_dialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer data) {
  WindowRecord* w = record_of(data);
  const PageDialogKind kind = kind_of(webkit_script_dialog_get_dialog_type(dialog));
  auto pending = std::make_shared<PendingDialog>();
  PendingDialog& p = *pending;
  p.dialog = webkit_script_dialog_ref(dialog);
  p.in_signal = true;
  p.request.kind = kind;
  if (const gchar* message = webkit_script_dialog_get_message(dialog); message && kind != PageDialogKind::leave)
    p.request.message = message;
  if (kind == PageDialogKind::prompt)
    if (const gchar* text = webkit_script_dialog_prompt_get_default_text(dialog)) p.request.default_text = text;
  p.request.page_address = document_address(*w);
  p.request.document = document_number(*w);

  PageDialogState& s = state_of(*w);
  // Without a hook nothing shows and every page is left; a load of the program's own never asks;
  // and a window on its way out answers its pages' other dialogs at once.
  const bool closing = s.closing != PageDialogState::Closing::none;
  p.for_close = closing && kind == PageDialogKind::leave;
  if (!w->options.on_page_dialog || (kind == PageDialogKind::leave && program_load(*w)) ||
      (kind != PageDialogKind::leave && closing)) {
    reply(p, {.confirmed = kind == PageDialogKind::leave, .text = {}});
    return TRUE;
  }
  s.queue.push_back(pending);
  ask_next(*w);
  p.in_signal = false;
  return TRUE;
}

// ---- Closing and quitting --------------------------------------------------------------------

void quit_next(AppRecord& app);

// The quit goes on with the next window, once the current callback is over.
void quit_next_later(const std::shared_ptr<AppRecord>& app) {
  later([weak = std::weak_ptr(app)] {
    if (auto a = weak.lock()) quit_next(*a);
  });
}

// The page agreed to go (or never answered): the window closes, or the quit goes on with the next
// window. Both after the engine's signal is over.
void leave_allowed(WindowRecord& w) {
  PageDialogState& s = state_of(w);
  stop_close_timeout(s);
  const PageDialogState::Closing mode = std::exchange(s.closing, PageDialogState::Closing::none);
  if (mode == PageDialogState::Closing::window) {
    s.close_allowed = true;
    later([weak = w.self] {
      if (auto window = weak.lock(); window && window->window) gtk_window_close(window->window);
    });
  } else if (mode == PageDialogState::Closing::quit) {
    if (auto app = w.app.lock()) quit_next_later(app);
  }
}

// "Cancelar": the window stays, and so does the program.
void leave_refused(WindowRecord& w) {
  PageDialogState& s = state_of(w);
  stop_close_timeout(s);
  s.downloads_agreed = false;
  if (std::exchange(s.closing, PageDialogState::Closing::none) == PageDialogState::Closing::quit)
    if (auto app = w.app.lock()) app->quitting.reset();
}

// The engine's answer to try_close: the page may go.
void on_close(WebKitWebView*, gpointer data) {
  WindowRecord* w = record_of(data);
  // Only an answer to our own request: a page's window.close() does not close the window.
  if (state_of(*w).closing == PageDialogState::Closing::none) return;
  leave_allowed(*w);
}

// No answer yet. A page that still works (its process answers the engine) may be slow to run its
// handler, and its question may yet come: it is given the time. One that the engine counts as not
// responding (busy in a loop) is closed without its answer.
gboolean on_close_unanswered(gpointer data) {
  WindowRecord* w = record_of(data);
  if (w->view && webkit_web_view_get_is_web_process_responsive(w->view)) return G_SOURCE_CONTINUE;
  PageDialogState& s = state_of(*w);
  s.close_timeout = 0;
  leave_allowed(*w);
  return G_SOURCE_REMOVE;
}

void begin_close(WindowRecord& w, PageDialogState::Closing mode) {
  PageDialogState& s = state_of(w);
  // What the page asked before (a navigation's question, an earlier close's) goes unanswered.
  dismiss_all(w);
  stop_close_timeout(s);
  s.closing = mode;
  // The window's record outlives the timeout: the source is removed when the window goes.
  s.close_timeout = g_timeout_add(unanswered_close_ms, on_close_unanswered, &w);
  webkit_web_view_try_close(w.view);  // may emit "close" at once (no page process)
}

// The question about the window's downloads that have not finished, when its hook has one.
std::optional<Question> downloads_question(WindowRecord& w) {
  const std::shared_ptr<DownloadHook>& hook = w.options.on_download;
  auto app = w.app.lock();
  if (!hook || !hook->before_closing || !app || !w.window) return std::nullopt;
  const int running = downloads_running(*app, &w);
  if (running == 0) return std::nullopt;
  return hook->before_closing(running);
}

// Asks it; `go_on` runs when the user agreed, and only then. A download that ends while the
// question is up changes nothing of it.
void ask_downloads(WindowRecord& w, Question question, std::function<void(WindowRecord&)> go_on,
                   std::function<void(WindowRecord&)> stay) {
  PageDialogState& s = state_of(w);
  s.asking_downloads = true;
  Window(w.self).ask(std::move(question), [weak = w.self, go_on = std::move(go_on), stay = std::move(stay)](Answer a) {
    auto window = weak.lock();
    if (!window) return;
    state_of(*window).asking_downloads = false;
    if (a == Answer::confirmed)
      go_on(*window);
    else
      stay(*window);
  });
}

// The close button, Ctrl+W and Window::close: the downloads and the page are asked first.
gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
  WindowRecord* w = record_of(data);
  PageDialogState& s = state_of(*w);
  if (s.asking_downloads) return TRUE;
  if (!s.close_allowed && !s.downloads_agreed && s.closing == PageDialogState::Closing::none) {
    if (std::optional<Question> question = downloads_question(*w)) {
      ask_downloads(
          *w, std::move(*question),
          [](WindowRecord& window) {
            state_of(window).downloads_agreed = true;
            if (window.window) gtk_window_close(window.window);
          },
          [](WindowRecord&) {});
      return TRUE;
    }
  }
  if (s.close_allowed || !w->view || !w->options.on_page_dialog) {
    // Nothing may answer once the window goes.
    if (s.shown) gtk_widget_destroy(s.shown);
    return FALSE;
  }
  if (s.closing == PageDialogState::Closing::none) begin_close(*w, PageDialogState::Closing::window);
  return TRUE;
}

void on_destroy(GtkWidget*, gpointer data) {
  WindowRecord* w = record_of(data);
  PageDialogState& s = state_of(*w);
  stop_close_timeout(s);
  for (const auto& p : std::deque(s.queue)) reply(*p, {.confirmed = p->request.kind == PageDialogKind::leave, .text = {}});
  s.queue.clear();
  if (s.closing == PageDialogState::Closing::quit)
    if (auto app = w->app.lock()) quit_next_later(app);
  s.closing = PageDialogState::Closing::none;
}

// Asks the next window of the quit, about its downloads and then about its page; when every
// one has agreed, the loop ends.
void quit_next(AppRecord& app) {
  if (!app.quitting) return;
  while (!app.quitting->downloads.empty()) {
    std::shared_ptr<WindowRecord> w = app.quitting->downloads.front().lock();
    app.quitting->downloads.pop_front();
    if (!w) continue;
    std::optional<Question> question = downloads_question(*w);
    if (!question) continue;
    ask_downloads(
        *w, std::move(*question),
        [](WindowRecord& window) {
          if (auto a = window.app.lock()) quit_next_later(a);
        },
        [](WindowRecord& window) {
          if (auto a = window.app.lock()) a->quitting.reset();
        });
    return;
  }
  while (!app.quitting->remaining.empty()) {
    std::shared_ptr<WindowRecord> w = app.quitting->remaining.front().lock();
    app.quitting->remaining.pop_front();
    if (!w || !w->window || !w->view || !w->options.on_page_dialog) continue;
    begin_close(*w, PageDialogState::Closing::quit);
    return;
  }
  app.quitting.reset();
  g_application_quit(G_APPLICATION(app.application.get()));
}

// ---- The dialog on screen --------------------------------------------------------------------

struct ShownDialog {
  std::weak_ptr<WindowRecord> window;
  std::function<void(PageDialogResult)> on_result;
  GtkWidget* entry = nullptr;
  GtkWidget* check = nullptr;
  bool done = false;
  void finish(PageDialogResult result) {
    if (done) return;
    done = true;
    if (auto w = window.lock()) {
      if (w->page_dialogs) w->page_dialogs->shown = nullptr;
      if (w->view) {
        gtk_widget_set_sensitive(GTK_WIDGET(w->view), TRUE);
        // Made insensitive, the view lost the window's focus: the page's own focused field gets
        // the typing again.
        if (w->window && !gtk_window_get_focus(w->window)) gtk_widget_grab_focus(GTK_WIDGET(w->view));
      }
    }
    if (on_result) on_result(std::move(result));
  }
};

void on_page_dialog_response(GtkDialog* dialog, gint response, gpointer data) {
  auto* d = static_cast<ShownDialog*>(data);
  PageDialogResult result;
  result.confirmed = response == GTK_RESPONSE_ACCEPT;
  if (d->entry) result.text = gtk_entry_get_text(GTK_ENTRY(d->entry));
  if (d->check) result.checked = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(d->check));
  d->finish(std::move(result));
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

// Closed without an answer: with its window, or dismissed for a close or a quit.
void on_page_dialog_destroy(GtkWidget*, gpointer data) { static_cast<ShownDialog*>(data)->finish({}); }

// The height of the scrolled area a long text is shown in.
constexpr int long_text_height = 320;

// More lines than a dialog shows at once, or more characters than fit in them.
bool is_long_text(std::string_view text) {
  constexpr size_t most_lines = 12, most_characters = 600;
  size_t lines = 1;
  for (char c : text)
    if (c == '\n' && ++lines > most_lines) return true;
  return g_utf8_strlen(text.data(), static_cast<gssize>(text.size())) > static_cast<glong>(most_characters);
}

}  // namespace

void page_dialogs_attach(WindowRecord& w) {
  g_signal_connect(w.view, "script-dialog", G_CALLBACK(on_script_dialog), &w);
  g_signal_connect(w.view, "close", G_CALLBACK(on_close), &w);
  g_signal_connect(w.window, "delete-event", G_CALLBACK(on_delete), &w);
  g_signal_connect(w.window, "destroy", G_CALLBACK(on_destroy), &w);
}

void quit_asking(AppRecord& app) {
  if (app.quitting) return;  // a window is asking already
  for (const auto& [label, w] : app.windows)
    if (w->page_dialogs && w->page_dialogs->asking_downloads) return;  // so is its close
  app.quitting = std::make_shared<Quitting>();
  // In the order of their labels.
  for (const auto& [label, w] : app.windows) {
    app.quitting->downloads.push_back(w);
    app.quitting->remaining.push_back(w);
  }
  quit_next(app);
}

}  // namespace gtk

// Closing goes through the window's delete event: the downloads, then the page, are asked first.
void Window::close() {
  if (auto w = record_.lock(); w && w->window) gtk_window_close(w->window);
}

void Window::show_page_dialog(PageDialog spec, std::function<void(PageDialogResult)> on_result) {
  auto w = record_.lock();
  if (!w || !w->window) {
    if (on_result) on_result({});
    return;
  }
  // GTK_MESSAGE_OTHER: the accessible name is the title (a typed dialog is named after its type).
  GtkWidget* dialog = gtk_message_dialog_new(w->window, GTK_DIALOG_DESTROY_WITH_PARENT, GTK_MESSAGE_OTHER,
                                             GTK_BUTTONS_NONE, "%s", spec.title.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), spec.title.c_str());
  // The application's accelerators (Ctrl+Q) work in the dialog too.
  if (auto app = w->app.lock()) gtk_window_set_application(GTK_WINDOW(dialog), app->application.get());

  auto* shown = new gtk::ShownDialog{w->self, std::move(on_result)};
  GtkWidget* area = gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(dialog));
  if (gtk::is_long_text(spec.message)) {
    // A long text scrolls inside the dialog, which stays within the screen.
    GtkWidget* label = gtk_label_new(spec.message.c_str());
    gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
    gtk_label_set_line_wrap_mode(GTK_LABEL(label), PANGO_WRAP_WORD_CHAR);
    gtk_label_set_max_width_chars(GTK_LABEL(label), 60);
    gtk_label_set_width_chars(GTK_LABEL(label), 60);
    gtk_label_set_xalign(GTK_LABEL(label), 0);
    gtk_label_set_yalign(GTK_LABEL(label), 0);
    GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
    gtk_scrolled_window_set_propagate_natural_height(GTK_SCROLLED_WINDOW(scrolled), TRUE);
    gtk_scrolled_window_set_max_content_height(GTK_SCROLLED_WINDOW(scrolled), gtk::long_text_height);
    gtk_container_add(GTK_CONTAINER(scrolled), label);
    gtk_container_add(GTK_CONTAINER(area), scrolled);
  } else if (!spec.message.empty()) {
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", spec.message.c_str());
  }
  if (spec.entry_text) {
    shown->entry = gtk_entry_new();
    gtk_entry_set_text(GTK_ENTRY(shown->entry), spec.entry_text->c_str());
    gtk_entry_set_activates_default(GTK_ENTRY(shown->entry), TRUE);
    gtk_container_add(GTK_CONTAINER(area), shown->entry);
  }
  if (spec.check_label) {
    shown->check = gtk_check_button_new_with_label(spec.check_label->c_str());
    gtk_container_add(GTK_CONTAINER(area), shown->check);
  }
  GtkWidget* cancel = nullptr;
  if (spec.cancel_label) cancel = gtk_dialog_add_button(GTK_DIALOG(dialog), spec.cancel_label->c_str(), GTK_RESPONSE_REJECT);
  GtkWidget* confirm = gtk_dialog_add_button(GTK_DIALOG(dialog), spec.confirm_label.c_str(), GTK_RESPONSE_ACCEPT);
  const bool cancel_default = spec.cancel_is_default && cancel;
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), cancel_default ? GTK_RESPONSE_REJECT : GTK_RESPONSE_ACCEPT);

  g_signal_connect(dialog, "response", G_CALLBACK(gtk::on_page_dialog_response), shown);
  g_signal_connect_data(dialog, "destroy", G_CALLBACK(gtk::on_page_dialog_destroy), shown,
                        [](gpointer p, GClosure*) { delete static_cast<gtk::ShownDialog*>(p); }, GConnectFlags(0));
  // The page takes no input while its dialog is up; the window itself (its close button, its
  // keys) stays free, which a modal dialog would not allow.
  if (w->view) gtk_widget_set_sensitive(GTK_WIDGET(w->view), FALSE);
  gtk::state_of(*w).shown = dialog;
  gtk_widget_show_all(dialog);
  if (shown->entry)
    gtk_widget_grab_focus(shown->entry);
  else
    gtk_widget_grab_focus(cancel_default ? cancel : confirm);
}

}  // namespace platform
