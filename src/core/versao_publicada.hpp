#pragma once
// The published-version document that the service offers at "/desktop/versao.json".
#include <expected>
#include <optional>
#include <string>
#include <string_view>

// GNU dialects of C++ predefine `linux` as a macro; the record has a field of that name.
#undef linux

namespace core {

struct VersaoPublicada {
  std::string versao;                  // as received
  std::optional<std::string> windows;  // read and checked, never used here
  std::optional<std::string> mac;      // read and checked, never used here
  std::optional<std::string> notas;
  std::optional<std::string> linux;    // this edition's download address
};

// Reads one JSON text holding an object. Keys match exactly; other keys are skipped whatever
// their value; a key given twice, a missing or non-string `versao`, a known field that is
// neither a string nor null, or anything but white space after the value rejects the document.
// null counts as absent. The error text says why, for tests and nothing else.
std::expected<VersaoPublicada, std::string> ler_versao_publicada(std::string_view body);

}  // namespace core
