// The models of the interface texts, filled in.
#include <gtest/gtest.h>

#include "core/textos.hpp"

namespace {

TEST(Textos, PreencherFillsEachNameOnceAndLeavesTheRest) {
  // model → filled in, with {pedidos} given before {host}
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"{host} quer {pedidos}.", "a.test quer usar {host}."},  // a value is not read for names
      {"{host}{host}", "a.testa.test"},
      {"sem nomes", "sem nomes"},
      {"", ""},
      {"{outro} e {pedidos}", "{outro} e usar {host}"},  // a name not given stays
      {"{{host}}", "{a.test}"},                          // only the innermost "{name}" is one
      {"{host", "{host"},                                // never closed
      {"} {host} {", "} a.test {"},
  };
  for (const auto& [modelo, esperado] : cases)
    EXPECT_EQ(core::textos::preencher(modelo, {{"pedidos", "usar {host}"}, {"host", "a.test"}}), esperado) << modelo;
}

}  // namespace
