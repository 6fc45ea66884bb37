#include "core/comparacao_de_versoes.hpp"

#include <algorithm>
#include <limits>

namespace core {
namespace {

constexpr size_t compared_components = 3;

uint64_t component(std::string_view piece) {
  if (piece.starts_with('+')) piece.remove_prefix(1);
  if (piece.empty()) return 0;
  uint64_t value = 0;
  for (const char c : piece) {
    if (c < '0' || c > '9') return 0;
    const auto digit = static_cast<uint64_t>(c - '0');
    if (value > (std::numeric_limits<uint64_t>::max() - digit) / 10) return 0;
    value = value * 10 + digit;
  }
  return value;
}

}  // namespace

std::vector<uint64_t> ler_versao(std::string_view text) {
  std::vector<uint64_t> parts;
  size_t start = 0;
  while (parts.size() < compared_components) {
    const size_t end = text.find_first_of(".-", start);
    parts.push_back(component(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start)));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return parts;
}

bool e_mais_nova(const std::vector<uint64_t>& published, const std::vector<uint64_t>& own) {
  const size_t shared = std::min(published.size(), own.size());
  for (size_t i = 0; i < shared; ++i) {
    if (published[i] != own[i]) return published[i] > own[i];
  }
  return published.size() > own.size();
}

}  // namespace core
