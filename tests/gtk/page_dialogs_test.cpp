// A page's dialogs through the window's hook and the backend's own dialog on screen.
#include <deque>

#include "backend.hpp"

namespace {
using namespace backend_test;

// The backend's dialogs attached to `parent` that are on screen.
std::vector<GtkDialog*> dialogs_of(GtkWindow* parent) {
  std::vector<GtkDialog*> found;
  GList* all = gtk_window_list_toplevels();
  for (GList* t = all; t; t = t->next)
    if (GTK_IS_DIALOG(t->data) && gtk_window_get_transient_for(GTK_WINDOW(t->data)) == parent &&
        gtk_widget_get_visible(GTK_WIDGET(t->data)))
      found.push_back(GTK_DIALOG(t->data));
  g_list_free(all);
  return found;
}

struct PageDialogs : BackendTest {
  struct Asked {
    platform::PageDialogRequest request;
    std::function<void(platform::PageDialogAnswer)> answer;
  };
  std::deque<Asked> asked;  // in the order the hook heard them

  // The hook answers nothing itself: the test does, in its own time.
  void open_recording(const std::string& html) {
    platform::WindowOptions options;
    options.on_page_dialog = [this](platform::App&, platform::Window&, const platform::PageDialogRequest& request,
                                    std::function<void(platform::PageDialogAnswer)> answer) {
      asked.push_back({request, std::move(answer)});
    };
    open(std::move(options), html);
  }
  // The hook shows the backend's dialog, as the program does.
  void open_showing(const std::string& html) {
    platform::WindowOptions options;
    options.on_page_dialog = [](platform::App&, platform::Window& window, const platform::PageDialogRequest& request,
                                std::function<void(platform::PageDialogAnswer)> answer) {
      window.show_page_dialog(core::page_dialog(request.kind, "Página", request.message, request.default_text, false),
                              [answer = std::move(answer)](const platform::PageDialogResult& r) {
                                answer({.confirmed = r.confirmed, .text = r.text});
                              });
    };
    open(std::move(options), html);
  }
};

TEST_F(PageDialogs, OneAtATimeEachAnswerReachesItsOwnCall) {
  // The top document and its frame each ask; the frame's waits until the first is answered.
  open_recording(R"(<iframe srcdoc="<script>addEventListener('message', () => { parent.framed = prompt('frame', 'x'); })</script>"></iframe>)");
  run("setTimeout(() => { frames[0].postMessage('', '*'); window.top_answer = confirm('top'); }, 0)");
  ASSERT_TRUE(wait_until([&] { return !asked.empty(); }));
  ASSERT_EQ(asked.size(), 1u) << "a second dialog was asked while the first was up";
  const bool top_first = asked.front().request.message == "top";
  asked.front().answer({.confirmed = true, .text = "from the user"});
  asked.pop_front();
  ASSERT_TRUE(wait_until([&] { return !asked.empty(); }));
  EXPECT_EQ(asked.front().request.message, top_first ? "frame" : "top");
  asked.front().answer({.confirmed = true, .text = "from the user"});
  asked.pop_front();
  ASSERT_TRUE(page_holds("'top_answer' in window && 'framed' in window"));
  EXPECT_EQ(run("[window.top_answer, window.framed]"), R"([true,"from the user"])");
}

TEST_F(PageDialogs, ThePageTakesNoClickWhileItsDialogIsUp) {
  open_showing(R"(<button id=b style="position:fixed;left:0;top:0;width:120px;height:40px"
    onclick="window.clicks = (window.clicks || 0) + 1">Enviar</button>)");
  const auto button = point_of("#b");
  click_at(button);
  ASSERT_TRUE(page_holds("window.clicks === 1"));
  run("setTimeout(() => { alert('sent'); window.after_alert = true; }, 0)");
  ASSERT_TRUE(wait_until([&] { return !dialogs_of(toplevel).empty(); }));
  click_at(button);  // on the page, beside the dialog
  ASSERT_EQ(dialogs_of(toplevel).size(), 1u);
  gtk_dialog_response(dialogs_of(toplevel).front(), GTK_RESPONSE_ACCEPT);
  ASSERT_TRUE(page_holds("window.after_alert === true"));
  // The page takes its input in order: once a later click has arrived, so has any before it.
  click_at(button);
  ASSERT_TRUE(page_holds("window.clicks >= 2")) << "the page takes clicks again once the dialog is gone";
  EXPECT_EQ(run("window.clicks"), "2") << "the click made during the alert reached the page after it";
}

TEST_F(PageDialogs, ClosingTheWindowAsksALeavingPageFirst) {
  open_recording(R"(<input id=i onclick="window.touched = true">
    <script>addEventListener('beforeunload', (e) => { e.preventDefault(); })</script>)");
  // Only a page that the user has touched is asked about.
  click("#i");
  ASSERT_TRUE(page_holds("window.touched"));
  window->close();
  ASSERT_TRUE(wait_until([&] { return !asked.empty(); }));
  EXPECT_EQ(asked.front().request.kind, core::PageDialogKind::leave);
  asked.front().answer({.confirmed = false, .text = {}});
  asked.pop_front();
  ASSERT_TRUE(page_holds("true"));
  EXPECT_TRUE(gtk_widget_get_visible(GTK_WIDGET(toplevel))) << "\"Cancelar\" keeps the window";

  window->close();
  ASSERT_TRUE(wait_until([&] { return !asked.empty(); }));
  bool destroyed = false;
  g_signal_connect(toplevel, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer d) { *static_cast<bool*>(d) = true; }),
                   &destroyed);
  asked.front().answer({.confirmed = true, .text = {}});
  EXPECT_TRUE(wait_until([&] { return destroyed; })) << "\"Sair\" closes it";
  if (destroyed) toplevel = nullptr;
}

}  // namespace
