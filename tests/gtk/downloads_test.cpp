// A page's download links through the program's click wrapper: scripted and real clicks, and
// clicks the page cancels.
#include "backend.hpp"

namespace {
using namespace backend_test;

struct Downloads : BackendTest {
  std::vector<std::string> names;  // the file names the hook was asked about, in order

  void open_page(const std::string& body) {
    platform::WindowOptions options;
    options.on_download = std::make_shared<platform::DownloadHook>(platform::DownloadHook{
        .requested = [this](platform::App&, const platform::DownloadRequest& r) -> std::optional<std::string> {
          gchar* base = g_path_get_basename(r.proposed_path.c_str());
          names.emplace_back(base);
          g_free(base);
          return std::nullopt;  // nothing is written
        },
        .finished = [](platform::App&, const platform::DownloadResult&) {},
        .before_closing = {},
    });
    open(std::move(options), R"(<a id=control download="control.txt" href="data:text/plain,c"
      style="position:fixed;left:0;top:60px;width:100px;height:30px">control</a>)" + body);
  }
  // Every download the page started before `control.txt`, once that one has arrived.
  std::vector<std::string> before_control() {
    EXPECT_TRUE(wait_until([&] { return std::ranges::find(names, "control.txt") != names.end(); }));
    std::vector<std::string> earlier(names.begin(), std::ranges::find(names, "control.txt"));
    return earlier;
  }
};

TEST_F(Downloads, AScriptedClickOnALinkOutsideTheDocumentSavesItsFile) {
  open_page("");
  run(R"(const a = document.createElement('a'); a.href = 'data:text/plain,x'; a.download = 'made.txt'; a.click();
         const b = document.createElement('a'); b.href = 'data:text/plain,y'; b.download = 'cancelled.txt';
         b.addEventListener('click', (e) => e.preventDefault()); b.click();
         document.getElementById('control').click();)");
  EXPECT_EQ(before_control(), std::vector<std::string>{"made.txt"});
}

// Where the page cancels a user's click on its link decides nothing: a cancelled click saves no
// file.
TEST_F(Downloads, AUserClickThatThePageCancelsSavesNothing) {
  struct Case {
    const char* where;
    const char* script;  // `l` is the link; `cancel` cancels a click on it
  } cases[] = {
      {"nowhere", ""},
      {"on the link", "l.addEventListener('click', cancel);"},
      {"on the document", "document.addEventListener('click', cancel);"},
      {"on the window, bubbling", "window.addEventListener('click', cancel);"},
      {"on the window, capturing", "window.addEventListener('click', cancel, true);"},
      {"as window.onclick", "window.onclick = (e) => e.target !== l;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    const std::string cancel = c.script;
    open_page(R"(<a id=l download="clicked.txt" href="data:text/plain,l"
      style="position:fixed;left:0;top:0;width:100px;height:30px">link</a>
      <script>const l = document.getElementById('l');
      const cancel = (e) => { if (e.target === l) e.preventDefault(); }; )" + cancel +
              "setTimeout(() => addEventListener('click', () => { window.clicked = true; }));</script>");
    click("#l");
    ASSERT_TRUE(page_holds("window.clicked"));  // the user's click has been through the page
    run("document.getElementById('control').click()");
    const auto earlier = before_control();
    if (cancel.empty()) EXPECT_EQ(earlier, std::vector<std::string>{"clicked.txt"});
    else EXPECT_TRUE(earlier.empty()) << earlier.front();
    names.clear();
    TearDown();
    toplevel = nullptr;
  }
}

}  // namespace
