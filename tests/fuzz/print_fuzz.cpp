// The print command's arguments and the print window built from them: arguments are read
// exactly when they are an object with string `html` and `nome`; the title is the name without
// its trailing ".pdf"s, never empty; the address carries the document's bytes unchanged; the
// counter moves exactly when a window is prepared.
#include <nlohmann/json.hpp>

#include "fuzz.hpp"
#include "core/imprimir.hpp"

namespace {

std::string base64_decode(std::string_view s) {
  static constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  uint32_t bits = 0;
  int count = 0;
  for (const char c : s) {
    if (c == '=') break;
    const size_t v = alphabet.find(c);
    FUZZ_CHECK(v != std::string_view::npos, "%c is not base64", c);
    bits = (bits << 6) | static_cast<uint32_t>(v);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out.push_back(static_cast<char>((bits >> count) & 0xff));
    }
  }
  return out;
}

bool only_pdf_suffixes(std::string_view s) {
  while (s.starts_with(".pdf")) s.remove_prefix(4);
  return s.empty();
}

// The name is the title followed by ".pdf"s, or only ".pdf"s with the title "Imprimir".
void check_title(std::string_view nome) {
  const std::string t = core::imprimir::titulo(nome);
  FUZZ_CHECK(!t.empty() && !t.ends_with(".pdf"), "title %s", fuzz::printable(t).c_str());
  const bool stripped = nome.starts_with(t) && only_pdf_suffixes(nome.substr(t.size()));
  FUZZ_CHECK(stripped || (t == "Imprimir" && only_pdf_suffixes(nome)), "title %s of %s", fuzz::printable(t).c_str(),
             fuzz::printable(nome).c_str());
}

}  // namespace

// Input: the argument object as JSON text (anything else: the bytes as a name).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input = fuzz::bytes(data, size);
  check_title(input);

  const nlohmann::json args = nlohmann::json::parse(input.begin(), input.end(), nullptr, /*allow_exceptions=*/false);
  if (args.is_discarded()) return 0;
  const bool valid = args.is_object() && args.contains("html") && args["html"].is_string() && args.contains("nome") &&
                     args["nome"].is_string();
  const auto a = core::imprimir::ler_argumentos(args);
  FUZZ_CHECK(a.has_value() == valid, "arguments %s: %s", fuzz::printable(input).c_str(),
             a ? "read" : a.error().c_str());

  std::atomic<uint32_t> counter{7};
  const auto window = core::imprimir::preparar(args, counter);
  FUZZ_CHECK(window.has_value() == valid && counter == (valid ? 8u : 7u), "counter %u", counter.load());
  if (!window) return 0;
  const std::string html = args["html"].get<std::string>();
  check_title(args["nome"].get<std::string>());
  FUZZ_CHECK(window->titulo == core::imprimir::titulo(args["nome"].get<std::string>()), "title differs");
  FUZZ_CHECK(window->rotulo == "impressao-7", "label %s", window->rotulo.c_str());
  FUZZ_CHECK(window->endereco.starts_with(core::imprimir::prefixo_do_endereco), "address %s", window->endereco.c_str());
  FUZZ_CHECK(base64_decode(std::string_view(window->endereco).substr(core::imprimir::prefixo_do_endereco.size())) == html,
             "the address does not hold the document %s", fuzz::printable(html).c_str());
  return 0;
}
