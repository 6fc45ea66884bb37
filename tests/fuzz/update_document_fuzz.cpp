// The reader of the published-version document, against an independent reading with the JSON
// library's tree parser: it accepts exactly the documents that are one JSON object with unique
// top-level keys, a string `versao` and string-or-null known fields, with no byte order mark and
// no NUL, and it reads their values unchanged.
#include <nlohmann/json.hpp>

#include <set>

#include "fuzz.hpp"
#include "core/versao_publicada.hpp"

namespace {

using json = nlohmann::json;

struct Expected {
  bool acceptable = false;
  json root;
};

Expected expected_reading(std::string_view body) {
  Expected e;
  if (body.starts_with("\xEF\xBB\xBF") || body.find('\0') != std::string_view::npos) return e;
  std::set<std::string> keys;
  bool duplicate = false;
  const json::parser_callback_t top_keys = [&](int depth, json::parse_event_t event, json& value) {
    if (event == json::parse_event_t::key && depth == 1 && !keys.insert(value.get<std::string>()).second)
      duplicate = true;
    return true;
  };
  e.root = json::parse(body.begin(), body.end(), top_keys, /*allow_exceptions=*/false);
  if (e.root.is_discarded() || !e.root.is_object() || duplicate) return e;
  if (!e.root.contains("versao") || !e.root["versao"].is_string()) return e;
  for (const char* field : {"windows", "mac", "notas", "linux"}) {
    if (e.root.contains(field) && !e.root[field].is_string() && !e.root[field].is_null()) return e;
  }
  e.acceptable = true;
  return e;
}

std::optional<std::string> field(const json& root, const char* name) {
  if (!root.contains(name) || root[name].is_null()) return std::nullopt;
  return root[name].get<std::string>();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view body = fuzz::bytes(data, size);
  const auto doc = core::ler_versao_publicada(body);
  const Expected e = expected_reading(body);
  FUZZ_CHECK(doc.has_value() == e.acceptable, "document %s: reader %s", fuzz::printable(body).c_str(),
             doc ? "accepted it" : ("rejected it: " + doc.error()).c_str());
  if (!doc) return 0;
  FUZZ_CHECK(doc->versao == e.root["versao"].get<std::string>(), "versao %s", fuzz::printable(doc->versao).c_str());
  FUZZ_CHECK(doc->windows == field(e.root, "windows"), "windows differs");
  FUZZ_CHECK(doc->mac == field(e.root, "mac"), "mac differs");
  FUZZ_CHECK(doc->notas == field(e.root, "notas"), "notas differs");
  FUZZ_CHECK(doc->linux == field(e.root, "linux"), "linux differs");
  return 0;
}
