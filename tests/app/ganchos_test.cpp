// The navigation and new-window hooks: what stays in the window, what is handed to the system,
// and what is dropped.
#include "app/ganchos.hpp"

#include "program.hpp"

namespace {

struct Hooks : ProgramTest {
  platform::NavigationHook navegar = app::ao_navegar(configuracao);
  platform::NewWindowHook pedir_janela = app::ao_pedir_janela(configuracao);
};

using platform::Route;

TEST_F(Hooks, NavigationLoadsHandsOverOrDrops) {
  struct Case {
    const char* url;
    Route expected;
  };
  const Case cases[] = {
      // The embedded pages, in the asset scheme; the program never serves them over http(s), so
      // the local host name there is just another web address.
      {"orvel://localhost/index.html", Route::load},
      {"orvel://qualquer/coisa", Route::load},
      {"orvel:sem-host", Route::load},
      {"http://orvel.localhost/index.html", Route::hand_over},
      {"https://orvel.localhost/index.html", Route::hand_over},
      {"http://sub.orvel.localhost/", Route::hand_over},
      // The service over https: either host, any path, query, fragment or port.
      {"https://www.orvellumatra.com.br/entrar", Route::load},
      {"https://orvellumatra.com.br/", Route::load},
      {"https://www.orvellumatra.com.br/a/b?c=1&d=2#e", Route::load},
      {"https://www.orvellumatra.com.br:8443/painel", Route::load},
      {"HTTPS://WWW.ORVELLUMATRA.COM.BR/Painel", Route::load},
      {"https://user:pw@www.orvellumatra.com.br/", Route::load},
      // The service over plain http leaves the window.
      {"http://www.orvellumatra.com.br/entrar", Route::hand_over},
      {"http://orvellumatra.com.br/", Route::hand_over},
      // Hosts that only look like the service's.
      {"https://outro.orvellumatra.com.br/", Route::hand_over},
      {"https://www.orvellumatra.com.br./", Route::hand_over},
      {"https://orvellumatra.com.br.estranho.test/", Route::hand_over},
      {"https://xorvellumatra.com.br/", Route::hand_over},
      {"https://www.orvellumatra.com.br@estranho.test/", Route::hand_over},
      {"https://estranho.test/www.orvellumatra.com.br/", Route::hand_over},
      {"https://estranho.test/?volta=https://www.orvellumatra.com.br/", Route::hand_over},
      {"https://estranho.test/#www.orvellumatra.com.br", Route::hand_over},
      {"https://[::1]/", Route::hand_over},
      {"https://127.0.0.1/", Route::hand_over},
      // Schemes shown whatever the host.
      {"about:blank", Route::load},
      {"about:srcdoc", Route::load},
      {"blob:https://www.orvellumatra.com.br/0f7a1c2e-7d4b-4e55-9a51-1c3bdb7c7f00", Route::load},
      {"blob:https://estranho.test/0f7a1c2e", Route::load},
      {"data:text/html;charset=utf-8;base64,PGgxPk9sw6E8L2gxPg==", Route::load},
      {"data:,", Route::load},
      // Handed to the system's mail, telephone and messaging handlers.
      {"mailto:contato@orvellumatra.com.br?subject=Ol%C3%A1", Route::hand_over},
      {"tel:+5511999990000", Route::hand_over},
      {"whatsapp://send?phone=5511999990000&text=Oi", Route::hand_over},
      {"https://estranho.test/pagina", Route::hand_over},
      {"http://estranho.test:8080/", Route::hand_over},
      // Everything else is dropped.
      {"file:///etc/passwd", Route::cancel},
      {"ftp://ftp.orvellumatra.com.br/arquivo", Route::cancel},
      {"javascript:alert(1)", Route::cancel},
      {"sms:+5511999990000", Route::cancel},
      {"wss://www.orvellumatra.com.br/", Route::cancel},
      {"httpsx://www.orvellumatra.com.br/", Route::cancel},
      {"mailto", Route::cancel},
      {"", Route::cancel},
  };
  // A top-frame navigation with no click behind it (a script's, a redirect's): the table above.
  for (const Case& c : cases) {
    EXPECT_EQ(navegar(handle, {c.url, platform::Frame::top, false, false, false}), c.expected) << c.url;
  }
  // The window carries the answer out: the hook itself opens nothing.
  EXPECT_TRUE(record->opened_urls.empty());
  EXPECT_TRUE(record->built.empty());
}

// The window's values reach the rule as they are: the frame, the user's click, and a load that the
// document filter stopped (which never loads, even where the rule would show the address).
TEST_F(Hooks, NavigationReadsTheFrameTheClickAndTheFilter) {
  using platform::Frame;
  struct Case {
    const char* url;
    Frame frame;
    bool gesture;
    bool blocked;
    Route expected;
  };
  const Case cases[] = {
      {"https://estranho.test/mapa", Frame::top, false, false, Route::hand_over},
      {"https://estranho.test/mapa", Frame::sub, false, false, Route::cancel},
      {"https://estranho.test/mapa", Frame::sub, true, false, Route::hand_over},
      {"https://estranho.test/mapa", Frame::top, false, true, Route::hand_over},
      {"mailto:a@orvellumatra.com.br", Frame::sub, false, false, Route::cancel},
      {"mailto:a@orvellumatra.com.br", Frame::sub, true, false, Route::hand_over},
      {"https://www.orvellumatra.com.br/quadro", Frame::sub, false, false, Route::load},
      {"https://www.orvellumatra.com.br/entrar", Frame::top, false, true, Route::cancel},
      {"file:///etc/hostname", Frame::top, true, true, Route::cancel},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(navegar(handle, {c.url, c.frame, c.gesture, false, c.blocked}), c.expected)
        << c.url << " frame " << (c.frame == Frame::top ? "top" : "sub") << " gesture " << c.gesture << " blocked "
        << c.blocked;
  }
}

// A new-window request never opens a window: an address of a handed-over scheme goes to the
// system even when the window could have shown it; the rest is dropped.
TEST_F(Hooks, NewWindowRequestsAreHandedOverOrDropped) {
  struct Case {
    const char* url;
    bool handed_over;
  };
  const Case cases[] = {
      {"https://www.orvellumatra.com.br/popup", true},
      {"https://estranho.test/", true},
      {"http://estranho.test/", true},
      {"mailto:contato@orvellumatra.com.br", true},
      {"tel:+5511999990000", true},
      {"orvel://localhost/index.html", false},
      {"about:blank", false},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"sem esquema", false},
  };
  for (const Case& c : cases) {
    record->opened_urls.clear();
    pedir_janela(handle, c.url);
    EXPECT_EQ(record->opened_urls.size(), c.handed_over ? 1u : 0u) << c.url;
  }
  EXPECT_TRUE(record->built.empty());
}

}  // namespace
