#pragma once
// Version texts as the update check reads them: split at "." and "-", the first three pieces,
// each piece a decimal number or else 0.
#include <cstdint>
#include <string_view>
#include <vector>

namespace core {

// One to three components. A piece that is not a plain decimal number (one leading "+"
// allowed) that fits in 64 bits counts as 0; nothing is trimmed.
std::vector<uint64_t> ler_versao(std::string_view text);

// True when `published` names a later version than `own`: the first differing component
// decides; when the shared components are equal, the longer sequence is the later one.
bool e_mais_nova(const std::vector<uint64_t>& published, const std::vector<uint64_t>& own);

}  // namespace core
