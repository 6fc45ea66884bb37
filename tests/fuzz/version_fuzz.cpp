// Version texts and their order: every text reads as one to three components, the order is a
// strict total order on what is read (irreflexive, antisymmetric, transitive, and any two
// different readings compare one way), and a reading written back as text reads the same.
#include <string>

#include "fuzz.hpp"
#include "core/comparacao_de_versoes.hpp"

namespace {

std::string written(const std::vector<uint64_t>& v) {
  std::string s;
  for (size_t i = 0; i < v.size(); ++i) s += (i ? "." : "") + std::to_string(v[i]);
  return s;
}

}  // namespace

// Input: up to three version texts, one per line.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto texts = fuzz::lines(fuzz::bytes(data, size));
  std::vector<std::vector<uint64_t>> v;
  for (size_t i = 0; i < texts.size() && i < 3; ++i) {
    v.push_back(core::ler_versao(texts[i]));
    FUZZ_CHECK(!v.back().empty() && v.back().size() <= 3, "%zu components in %s", v.back().size(),
               fuzz::printable(texts[i]).c_str());
    FUZZ_CHECK(core::ler_versao(written(v.back())) == v.back(), "%s does not read back",
               written(v.back()).c_str());
    FUZZ_CHECK(!core::e_mais_nova(v.back(), v.back()), "%s is newer than itself", written(v.back()).c_str());
  }
  for (const auto& a : v) {
    for (const auto& b : v) {
      const bool ab = core::e_mais_nova(a, b), ba = core::e_mais_nova(b, a);
      FUZZ_CHECK(!(ab && ba), "%s and %s are each newer than the other", written(a).c_str(), written(b).c_str());
      FUZZ_CHECK(a == b || ab || ba, "%s and %s do not compare", written(a).c_str(), written(b).c_str());
      for (const auto& c : v) {
        FUZZ_CHECK(!(ab && core::e_mais_nova(b, c)) || core::e_mais_nova(a, c), "%s > %s > %s but not %s > %s",
                   written(a).c_str(), written(b).c_str(), written(c).c_str(), written(a).c_str(), written(c).c_str());
      }
    }
  }
  return 0;
}
