#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/versao_publicada.hpp"

namespace {

using core::ler_versao_publicada;
using Text = std::optional<std::string>;

struct Accepted {
  std::string name;
  std::string body;
  std::string versao;
  Text windows, mac, notas, linux;
};

TEST(UpdateDocument, Accepted) {
  const Accepted cases[] = {
      {"only versao", R"({"versao":"1.2.0"})", "1.2.0", {}, {}, {}, {}},
      {"every field",
       R"({"versao":"2.0.0","windows":"https://w/x.exe","mac":"https://m/x.dmg","notas":"Melhorias","linux":"https://l/x.deb"})",
       "2.0.0", "https://w/x.exe", "https://m/x.dmg", "Melhorias", "https://l/x.deb"},
      {"nulls count as absent", R"({"versao":"2","windows":null,"mac":null,"notas":null,"linux":null})", "2", {}, {}, {}, {}},
      {"empty texts are values", R"({"versao":"","linux":"","notas":""})", "", {}, {}, "", ""},
      {"texts kept as received", R"({"versao":" 2.0 ","notas":"  a\nb  ","linux":" x "})", " 2.0 ", {}, {}, "  a\nb  ", " x "},
      {"escapes decoded", R"({"versao":"1.\u0032","notas":"Corre\u00e7\u00e3o \ud83d\ude00 \"x\""})", "1.2", {}, {}, "Correção 😀 \"x\"", {}},
      {"an escaped key is the same key", R"({"vers\u0061o":"3"})", "3", {}, {}, {}, {}},
      {"unknown keys skipped whatever their value",
       R"({"data":"2024-01-01","mudancas":["a",{"b":[1,2,{"c":null}]}],"n":-1.5e300,"t":true,"o":{"versao":5,"x":1,"x":2},"versao":"2"})",
       "2", {}, {}, {}, {}},
      {"keys differing only in case are unknown", R"({"Versao":5,"versao":"2","LINUX":7,"Linux":"x","Mac":[]})", "2", {}, {}, {}, {}},
      {"white space around the value", " \t\r\n{ \"versao\" : \"2\" } \n\t\r ", "2", {}, {}, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto doc = ler_versao_publicada(c.body);
    ASSERT_TRUE(doc.has_value()) << doc.error();
    EXPECT_EQ(doc->versao, c.versao);
    EXPECT_EQ(doc->windows, c.windows);
    EXPECT_EQ(doc->mac, c.mac);
    EXPECT_EQ(doc->notas, c.notas);
    EXPECT_EQ(doc->linux, c.linux);
  }
}

TEST(UpdateDocument, Rejected) {
  const struct {
    std::string name;
    std::string body;
    std::string error;  // a part of the reason given
  } cases[] = {
      {"empty body", "", "unexpected end of input"},
      {"only white space", " \n", "unexpected end of input"},
      {"not JSON", "<html>versao 2.0.0</html>", "invalid literal"},
      {"truncated", R"({"versao":"2.0.0")", "expected '}'"},
      {"not an object: array", R"([{"versao":"2"}])", "the document is not an object"},
      {"not an object: string", R"("2.0.0")", "the document is not an object"},
      {"not an object: null", "null", "the document is not an object"},
      {"versao missing", R"({"linux":"https://l/x.deb"})", "versao is missing"},
      {"versao only in a nested object", R"({"o":{"versao":"2"}})", "versao is missing"},
      {"versao a number", R"({"versao":2.0})", "versao is not a string"},
      {"versao null", R"({"versao":null})", "versao is not a string"},
      {"versao a list", R"({"versao":["2"]})", "a known field is neither a string nor null"},
      {"windows a number", R"({"versao":"2","windows":1})", "a known field is neither a string nor null"},
      {"mac true", R"({"versao":"2","mac":true})", "a known field is neither a string nor null"},
      {"notas a list", R"({"versao":"2","notas":["a"]})", "a known field is neither a string nor null"},
      {"linux an object", R"({"versao":"2","linux":{}})", "a known field is neither a string nor null"},
      {"versao twice", R"({"versao":"2","versao":"2"})", "the key \"versao\" is given twice"},
      {"linux twice, first null", R"({"versao":"2","linux":null,"linux":"x"})", "the key \"linux\" is given twice"},
      {"unknown key twice", R"({"versao":"2","x":1,"x":1})", "the key \"x\" is given twice"},
      {"the same key spelt with an escape", R"({"versao":"2","vers\u0061o":"3"})", "the key \"versao\" is given twice"},
      {"second value", R"({"versao":"2"} {"versao":"3"})", "expected end of input"},
      {"trailing text", R"({"versao":"2"}x)", "expected end of input"},
      {"trailing comma", R"({"versao":"2",})", "expected string literal"},
      {"NUL after the value", std::string(R"({"versao":"2"})") + '\0', "the document holds a NUL byte"},
      {"NUL then a second value", std::string(R"({"versao":"2"})") + '\0' + R"({"versao":"3"})", "the document holds a NUL byte"},
      {"non-JSON white space after", "{\"versao\":\"2\"}\f", "expected end of input"},
      {"no-break space after", "{\"versao\":\"2\"}\xC2\xA0", "expected end of input"},
      {"byte order mark", "\xEF\xBB\xBF{\"versao\":\"2\"}", "the document starts with a byte order mark"},
      {"invalid UTF-8 in a string", "{\"versao\":\"2\",\"notas\":\"\xFF\"}", "ill-formed UTF-8"},
      {"lone surrogate escape", R"({"versao":"2","notas":"\ud800"})", "surrogate"},
      {"control character in a string", "{\"versao\":\"2\",\"notas\":\"a\nb\"}", "control character"},
      {"single quotes", "{'versao':'2'}", "expected string literal"},
      {"comment", "{\"versao\":\"2\"} // nova", "expected end of input"},
      {"bad number under an unknown key", R"({"versao":"2","x":01})", "unexpected number literal"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto doc = ler_versao_publicada(c.body);
    ASSERT_FALSE(doc.has_value());
    EXPECT_NE(doc.error().find(c.error), std::string::npos) << doc.error();
  }
}

TEST(UpdateDocument, DeepNestingUnderAnUnknownKeyIsSteppedOver) {
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  const auto doc = ler_versao_publicada("{\"x\":" + deep + ",\"versao\":\"2\"}");
  ASSERT_TRUE(doc.has_value()) << doc.error();
  EXPECT_EQ(doc->versao, "2");
  EXPECT_FALSE(ler_versao_publicada("{\"x\":" + deep.substr(0, 150000) + ",\"versao\":\"2\"}").has_value());
}

}  // namespace
