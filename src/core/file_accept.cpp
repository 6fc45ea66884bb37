/*
 * Sorts a comma-separated accept attribute into extensions and MIME types, lower-cased and without
 * repeats in the order first seen, and separately writes a file-name pattern that matches an
 * extension in either case.
 */
#include "core/file_accept.hpp"

#include <algorithm>
#include <cctype>

#include "core/text.hpp"

namespace core {
namespace {

std::string_view trim(std::string_view s) {
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

// A token of a MIME type or an extension: no spaces, separators or pattern characters, which a
// file-name pattern would read as something else.
bool plain_token(std::string_view s) {
  // all_of is true for an empty range, so emptiness needs its own test.
  if (s.empty()) return false;
  return std::all_of(s.begin(), s.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u > 0x20 && u != 0x7f && c != '/' && c != '*' && c != '?' && c != '[' && c != ']' && c != '\\' &&
           c != ',' && c != ';';
  });
}

void add(std::vector<std::string>& list, std::string item) {
  if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(std::move(item));
}

}  // namespace

AcceptList accept_list(std::string_view accept) {
  AcceptList list;
  while (!accept.empty()) {
    const size_t comma = accept.find(',');
    const std::string_view entry = trim(accept.substr(0, comma));
    // After the last entry the view becomes empty, which ends the loop.
    accept = comma == std::string_view::npos ? std::string_view{} : accept.substr(comma + 1);
    if (entry.size() > 1 && entry.front() == '.') {
      if (plain_token(entry.substr(1))) add(list.extensions, ascii_lower(entry.substr(1)));
      // An entry with a leading dot is not retried as a MIME type, so ".a/b" is dropped.
      continue;
    }
    const size_t slash = entry.find('/');
    if (slash == std::string_view::npos) continue;
    const std::string_view type = entry.substr(0, slash);
    const std::string_view subtype = entry.substr(slash + 1);
    if (plain_token(type) && (subtype == "*" || plain_token(subtype))) add(list.mime_types, ascii_lower(entry));
  }
  return list;
}

std::string extension_pattern(std::string_view extension) {
  std::string pattern = "*.";
  for (const char c : extension) {
    // The character functions need a non-negative value, and char may be signed. "mp3" gives
    // "*.[mM][pP]3".
    const auto u = static_cast<unsigned char>(c);
    if (std::isalpha(u)) {
      pattern += '[';
      pattern += static_cast<char>(std::tolower(u));
      pattern += static_cast<char>(std::toupper(u));
      pattern += ']';
    } else {
      pattern += c;
    }
  }
  return pattern;
}

}  // namespace core
