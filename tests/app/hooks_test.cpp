// The navigation and new-window hooks: what stays in the window, what is handed to the system,
// and what is dropped.
#include "app/hooks.hpp"

#include "program.hpp"

namespace {

using Hooks = ProgramTest;

enum class Outcome { load, hand_over, drop };

TEST_F(Hooks, NavigationLoadsHandsOverOrDrops) {
  struct Case {
    const char* url;
    Outcome expected;
  };
  const Case cases[] = {
      // The embedded pages, in the asset scheme and in the http/https forms of the local host.
      {"orvel://localhost/index.html", Outcome::load},
      {"orvel://qualquer/coisa", Outcome::load},
      {"orvel:sem-host", Outcome::load},
      {"http://orvel.localhost/index.html", Outcome::load},
      {"https://orvel.localhost/index.html", Outcome::load},
      {"http://sub.orvel.localhost/", Outcome::hand_over},
      // The service over https: either host, any path, query, fragment or port.
      {"https://www.orvellumatra.com.br/entrar", Outcome::load},
      {"https://orvellumatra.com.br/", Outcome::load},
      {"https://www.orvellumatra.com.br/a/b?c=1&d=2#e", Outcome::load},
      {"https://www.orvellumatra.com.br:8443/painel", Outcome::load},
      {"HTTPS://WWW.ORVELLUMATRA.COM.BR/Painel", Outcome::load},
      {"https://user:pw@www.orvellumatra.com.br/", Outcome::load},
      // The service over plain http leaves the window.
      {"http://www.orvellumatra.com.br/entrar", Outcome::hand_over},
      {"http://orvellumatra.com.br/", Outcome::hand_over},
      // Hosts that only look like the service's.
      {"https://outro.orvellumatra.com.br/", Outcome::hand_over},
      {"https://www.orvellumatra.com.br./", Outcome::hand_over},
      {"https://orvellumatra.com.br.estranho.test/", Outcome::hand_over},
      {"https://xorvellumatra.com.br/", Outcome::hand_over},
      {"https://www.orvellumatra.com.br@estranho.test/", Outcome::hand_over},
      {"https://estranho.test/www.orvellumatra.com.br/", Outcome::hand_over},
      {"https://estranho.test/?volta=https://www.orvellumatra.com.br/", Outcome::hand_over},
      {"https://estranho.test/#www.orvellumatra.com.br", Outcome::hand_over},
      {"https://[::1]/", Outcome::hand_over},
      {"https://127.0.0.1/", Outcome::hand_over},
      // Schemes shown whatever the host.
      {"about:blank", Outcome::load},
      {"about:srcdoc", Outcome::load},
      {"blob:https://www.orvellumatra.com.br/0f7a1c2e-7d4b-4e55-9a51-1c3bdb7c7f00", Outcome::load},
      {"blob:https://estranho.test/0f7a1c2e", Outcome::load},
      {"data:text/html;charset=utf-8;base64,PGgxPk9sw6E8L2gxPg==", Outcome::load},
      {"data:,", Outcome::load},
      // Handed to the system's mail, telephone and messaging handlers.
      {"mailto:contato@orvellumatra.com.br?subject=Ol%C3%A1", Outcome::hand_over},
      {"tel:+5511999990000", Outcome::hand_over},
      {"whatsapp://send?phone=5511999990000&text=Oi", Outcome::hand_over},
      {"https://estranho.test/pagina", Outcome::hand_over},
      {"http://estranho.test:8080/", Outcome::hand_over},
      // Everything else is dropped.
      {"file:///etc/passwd", Outcome::drop},
      {"ftp://ftp.orvellumatra.com.br/arquivo", Outcome::drop},
      {"javascript:alert(1)", Outcome::drop},
      {"sms:+5511999990000", Outcome::drop},
      {"wss://www.orvellumatra.com.br/", Outcome::drop},
      {"httpsx://www.orvellumatra.com.br/", Outcome::drop},
      {"mailto", Outcome::drop},
      {"", Outcome::drop},
  };
  for (const Case& c : cases) {
    record->opened_urls.clear();
    const bool loads = app::navigation_hook(handle, c.url);
    EXPECT_EQ(loads, c.expected == Outcome::load) << c.url;
    const std::vector<std::string> handed = c.expected == Outcome::hand_over ? std::vector<std::string>{c.url}
                                                                             : std::vector<std::string>{};
    EXPECT_EQ(record->opened_urls, handed) << c.url;
  }
  EXPECT_TRUE(record->built.empty());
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
    app::new_window_hook(handle, c.url);
    EXPECT_EQ(record->opened_urls.size(), c.handed_over ? 1u : 0u) << c.url;
  }
  EXPECT_TRUE(record->built.empty());
}

}  // namespace
