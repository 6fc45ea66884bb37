#pragma once
// The embedded asset table: the files of ui/, compressed with Brotli at build time and found by
// a perfect hash of their keys (the file's path below ui/ with one "/" in front).
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace core::asset_table {

struct Entry {
  const char* key;
  std::span<const unsigned char> compressed;
  size_t expanded_size;
};

// The entry stored under exactly this key, byte for byte.
const Entry* find(std::string_view key);
std::span<const Entry> all();

// A fresh buffer with the expanded bytes of the entry under `key`; nothing when there is none.
std::optional<std::vector<unsigned char>> get(std::string_view key);

}  // namespace core::asset_table
