#pragma once
// Small text helpers shared by the rules: UTF-8 checks, lossy decoding, Unicode white space,
// percent-decoding and -encoding, base64 and string-literal escaping.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace core {

// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates, at most U+10FFFF).
bool is_valid_utf8(std::string_view bytes);

// The length of the well-formed UTF-8 sequence at `at`, its character in `c`; 0 when the bytes
// there are ill-formed (or `at` is past the end).
size_t utf8_next(std::string_view bytes, size_t at, char32_t& c);

// The bytes as UTF-8 text; every maximal ill-formed subsequence becomes U+FFFD.
std::string utf8_lossy(std::string_view bytes);

// Unicode White_Space property.
bool is_white_space(char32_t c);

// The text without leading and trailing Unicode white space (the text must be valid UTF-8).
std::string_view trim_white_space(std::string_view utf8);

// "%XX" sequences replaced by their byte; a "%" not followed by two hex digits stays as it is.
std::string percent_decode(std::string_view s);

// Every byte but the unreserved characters of RFC 3986 as "%XX", as JavaScript's
// encodeURIComponent does (a page reads it back with decodeURIComponent or URLSearchParams).
std::string percent_encode(std::string_view s);

// RFC 4648 base64, standard alphabet, "=" padding, no line breaks.
std::string base64_encode(std::span<const unsigned char> bytes);
inline std::string base64_encode(std::string_view s) {
  return base64_encode(std::span(reinterpret_cast<const unsigned char*>(s.data()), s.size()));
}

// A double-quoted JavaScript/JSON string literal of the text.
std::string quoted_literal(std::string_view s);

// ASCII lower case.
std::string ascii_lower(std::string_view s);

}  // namespace core
