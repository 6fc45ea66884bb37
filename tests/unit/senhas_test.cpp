// Which field of a sign-in form is the user, which the password; and which pages keep passwords.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "core/senhas.hpp"
#include "registro.hpp"

namespace {

using core::CampoDeFormulario;

CampoDeFormulario campo(const char* tipo, const char* autocomplete = "", bool visivel = true) {
  return {tipo, autocomplete, visivel};
}

TEST(SignInFields, UserAndPasswordOfRealFormShapes) {
  struct Case {
    const char* shape;
    std::vector<CampoDeFormulario> fields;
    std::optional<size_t> user;  // none: no user field
    std::optional<size_t> password;  // none: not a sign-in form
  };
  const Case cases[] = {
      {"user, password, submit", {campo("text"), campo("password"), campo("submit")}, 0, 1},
      {"e-mail, password, remember me",
       {campo("email"), campo("password"), campo("checkbox")}, 0, 1},
      {"hidden CSRF token first", {campo("hidden"), campo("text"), campo("password")}, 1, 2},
      {"CPF as a number, then password", {campo("number"), campo("password")}, 0, 1},
      {"telephone, then password", {campo("tel"), campo("password")}, 0, 1},
      {"search box of the header before the form (no form element)",
       {campo("search"), campo("text"), campo("password")}, 1, 2},
      {"the last text field before the password is the user",
       {campo("text"), campo("email"), campo("password")}, 1, 2},
      {"a checkbox between user and password", {campo("text"), campo("checkbox"), campo("password")}, 0, 2},
      {"an invisible honeypot before the password",
       {campo("text"), campo("text", "", false), campo("password")}, 0, 2},
      {"marked username ahead of a company code",
       {campo("text", "username"), campo("text"), campo("password")}, 0, 2},
      {"marked username among other tokens, in capitals",
       {campo("text"), campo("email", "section-login USERNAME webauthn"), campo("password")}, 1, 2},
      {"second step: the user kept hidden for password managers",
       {campo("hidden", "username", false), campo("password", "current-password")}, 0, 1},
      {"a text field only after the password is nobody",
       {campo("password"), campo("text")}, std::nullopt, 0},
      {"the password alone (unlock screen)", {campo("password")}, std::nullopt, 0},
      {"change of password: the current one",
       {campo("text", "username"), campo("password", "new-password"), campo("password", "current-password"),
        campo("password", "new-password")},
       0, 2},
      {"sign-up: the first of two new passwords, the e-mail before it",
       {campo("text"), campo("email"), campo("password", "new-password"), campo("password", "new-password")}, 1, 2},
      {"\"current-password-x\" is no mark", {campo("password"), campo("password", "current-password-x")},
       std::nullopt, 0},
      {"no password field: not a sign-in form", {campo("text"), campo("email"), campo("submit")}, std::nullopt,
       std::nullopt},
      {"nothing at all", {}, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto chosen = core::campos_de_entrada(c.fields);
    if (!c.password) {
      EXPECT_FALSE(chosen) << c.shape;
      continue;
    }
    ASSERT_TRUE(chosen) << c.shape;
    EXPECT_EQ(chosen->senha, *c.password) << c.shape;
    EXPECT_EQ(chosen->usuario, c.user) << c.shape;
  }
}

TEST(SignInFields, PagesThatKeepPasswords) {
  struct Case {
    const char* address;
    const char* window;
    const char* origin;  // empty: none
  };
  const Case cases[] = {
      {"https://www.orvellumatra.com.br/entrar", "principal", "https://www.orvellumatra.com.br"},
      {"https://orvellumatra.com.br/entrar?volta=/painel", "principal", "https://orvellumatra.com.br"},
      {"https://www.orvellumatra.com.br/entrar", "impressao-0", ""},
      {"http://www.orvellumatra.com.br/entrar", "principal", ""},
      {"https://www.orvellumatra.com.br:8443/entrar", "principal", ""},
      {"https://outro.orvellumatra.com.br/entrar", "principal", ""},
      {"https://estranho.test/entrar", "principal", ""},
      {"orvel://localhost/index.html", "principal", ""},
      {"data:text/html,<form><input type=password></form>", "principal", ""},
      {"blob:https://www.orvellumatra.com.br/5a1c", "principal", ""},
      {"about:blank", "principal", ""},
  };
  for (const Case& c : cases) {
    const auto sitio = core::sitio_de_senhas(c.address, c.window, registro());
    EXPECT_EQ(sitio ? sitio->origem : "", c.origin) << c.address << " in " << c.window;
  }
  const auto sitio = core::sitio_de_senhas("https://www.orvellumatra.com.br/entrar", "principal", registro());
  ASSERT_TRUE(sitio);
  EXPECT_EQ(sitio->host, "www.orvellumatra.com.br");
}

}  // namespace
