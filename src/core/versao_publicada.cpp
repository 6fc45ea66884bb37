#include "core/versao_publicada.hpp"

#include <nlohmann/json.hpp>

#include <set>

namespace core {
namespace {

using json = nlohmann::json;

// Walks the document's events once, without building a tree: only the top-level object's
// members matter, and values under unknown keys are stepped over at any depth.
class Reader final : public nlohmann::json_sax<json> {
 public:
  VersaoPublicada record;
  bool seen_versao = false;
  std::string error;

  bool null() override { return scalar(Kind::null, nullptr); }
  bool boolean(bool) override { return scalar(Kind::other, nullptr); }
  bool number_integer(number_integer_t) override { return scalar(Kind::other, nullptr); }
  bool number_unsigned(number_unsigned_t) override { return scalar(Kind::other, nullptr); }
  bool number_float(number_float_t, const string_t&) override { return scalar(Kind::other, nullptr); }
  bool string(string_t& value) override { return scalar(Kind::string, &value); }
  bool binary(binary_t&) override { return scalar(Kind::other, nullptr); }

  bool start_object(std::size_t) override { return open(); }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override {
    if (depth_ == 0) return fail("the document is not an object");
    return open();
  }
  bool end_array() override { return close(); }

  bool key(string_t& name) override {
    if (depth_ != 1) return true;
    if (!keys_.insert(name).second) return fail("the key \"" + name + "\" is given twice");
    field_ = slot(name);
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
    return fail(e.what());
  }

 private:
  enum class Kind { null, string, other };

  std::optional<std::string>* slot(const std::string& name) {
    is_versao_ = name == "versao";
    if (name == "windows") return &record.windows;
    if (name == "mac") return &record.mac;
    if (name == "notas") return &record.notas;
    if (name == "linux") return &record.linux;
    return nullptr;
  }

  bool known() const { return is_versao_ || field_ != nullptr; }

  bool scalar(Kind kind, string_t* value) {
    if (depth_ == 0) return fail("the document is not an object");
    if (depth_ > 1 || !known()) return true;
    if (is_versao_) {
      if (kind != Kind::string) return fail("versao is not a string");
      record.versao = std::move(*value);
      seen_versao = true;
    } else if (kind == Kind::string) {
      *field_ = std::move(*value);
    } else if (kind == Kind::null) {
      field_->reset();
    } else {
      return fail("a known field is neither a string nor null");
    }
    return true;
  }

  bool open() {
    if (depth_ == 1 && known()) return fail("a known field is neither a string nor null");
    ++depth_;
    return true;
  }

  bool close() {
    --depth_;
    return true;
  }

  bool fail(std::string why) {
    if (error.empty()) error = std::move(why);
    return false;
  }

  std::size_t depth_ = 0;
  std::set<std::string> keys_;
  std::optional<std::string>* field_ = nullptr;
  bool is_versao_ = false;
};

}  // namespace

std::expected<VersaoPublicada, std::string> ler_versao_publicada(std::string_view body) {
  // The reader steps over a leading byte order mark and takes a NUL byte for the end of the
  // input; neither belongs in a JSON text (raw control characters are not allowed even inside
  // strings), so both reject the document here.
  if (body.starts_with("\xEF\xBB\xBF")) return std::unexpected("the document starts with a byte order mark");
  if (body.find('\0') != std::string_view::npos) return std::unexpected("the document holds a NUL byte");
  Reader reader;
  // Strict: after the value only white space may follow.
  if (!json::sax_parse(body, &reader, json::input_format_t::json, true, false)) {
    return std::unexpected(reader.error.empty() ? std::string("not a JSON text") : reader.error);
  }
  if (!reader.seen_versao) return std::unexpected("versao is missing");
  return std::move(reader.record);
}

}  // namespace core
