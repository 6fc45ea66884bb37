// The models of the interface texts, filled in.
#include <gtest/gtest.h>

#include "core/textos.hpp"

namespace {

TEST(Textos, PreencherFillsEachNameOnceAndLeavesTheRest) {
  const struct {
    const char* modelo;
    const char* esperado;
  } cases[] = {
      {"{host} quer {pedidos}.", "a.test quer usar {host}."},  // a value is not read for names
      {"{host}{host}", "a.testa.test"},
      {"sem nomes", "sem nomes"},
      {"", ""},
      {"{outro} e {pedidos}", "{outro} e usar {host}"},  // a name not given stays
      {"{{host}}", "{a.test}"},                          // only the innermost "{name}" is one
      {"{host", "{host"},                                // never closed
      {"} {host} {", "} a.test {"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(core::textos::preencher(c.modelo, {{"pedidos", "usar {host}"}, {"host", "a.test"}}),
              std::string(c.esperado))
        << c.modelo;
}

}  // namespace
