// Text helpers that the rules build on.
#include <gtest/gtest.h>

#include "core/text.hpp"

namespace {

// Checks byte-level text helpers with short literals: UTF-8 repair and validation, trimming,
// percent-decoding and Base64. Each test stands alone, and expected bytes are written as escapes
// where the exact encoding matters; EF BF BD is the replacement character U+FFFD.
TEST(Utf8, LossyReplacesEachIllFormedSequence) {
  struct Case {
    std::string in, out;
  };
  for (const Case& c : std::vector<Case>{
           {"abc", "abc"},
           {"a\xC3\xA7o", "a\xC3\xA7o"},
           {"\xFF", "\xEF\xBF\xBD"},
           {"a\xE2\x82", "a\xEF\xBF\xBD"},                    // truncated 3-byte sequence: one U+FFFD
           {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},          // overlong form: two
           {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate
           {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
       }) {
    EXPECT_EQ(core::utf8_lossy(c.in), c.out) << c.in;
    EXPECT_EQ(core::is_valid_utf8(c.in), c.in == c.out) << c.in;
  }
}

TEST(WhiteSpace, TrimsUnicodeWhiteSpaceOnly) {
  EXPECT_EQ(core::trim_white_space(" \t\n a b \r\n"), "a b");
  EXPECT_EQ(core::trim_white_space("\xC2\xA0x\xE3\x80\x80"), "x");  // NBSP, ideographic space
  // U+200B shares its first two bytes, E2 80, with the line separator E2 80 A8 trimmed below, so
  // whole characters must be compared, not lead bytes.
  EXPECT_EQ(core::trim_white_space("\xE2\x80\x8Bx"), "\xE2\x80\x8Bx");  // zero-width space is not White_Space
  EXPECT_EQ(core::trim_white_space(" \xE2\x80\xA8 "), "");            // line separator
}

TEST(PercentDecode, DecodesPairsAndKeepsStrayPercent) {
  EXPECT_EQ(core::percent_decode("a%20b%2e%2E"), "a b..");
  EXPECT_EQ(core::percent_decode("%"), "%");
  EXPECT_EQ(core::percent_decode("%4"), "%4");
  // A stray percent sign is kept alone and decoding goes on after it, so the later %41 still
  // becomes "A".
  EXPECT_EQ(core::percent_decode("%zz%41"), "%zzA");
  // Built with a count because a plain "\0" literal would convert to an empty string.
  EXPECT_EQ(core::percent_decode("%00"), std::string(1, '\0'));
}

TEST(Base64, StandardAlphabetWithPadding) {
  EXPECT_EQ(core::base64_encode(std::string_view("")), "");
  EXPECT_EQ(core::base64_encode(std::string_view("f")), "Zg==");
  EXPECT_EQ(core::base64_encode(std::string_view("fo")), "Zm8=");
  EXPECT_EQ(core::base64_encode(std::string_view("foo")), "Zm9v");
  // These 24 bits split into the values 62, 63, 62, 63, the two symbols in which the standard and
  // URL-safe alphabets differ.
  EXPECT_EQ(core::base64_encode(std::string_view("\xFB\xFF\xBF")), "+/+/");
  // "Olá" is four bytes in UTF-8, so one byte is left after the first group of three and two
  // padding signs follow.
  EXPECT_EQ(core::base64_encode(std::string_view("Olá")), "T2zDoQ==");
}

}  // namespace
