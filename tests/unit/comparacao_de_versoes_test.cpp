#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/comparacao_de_versoes.hpp"

namespace {

using core::e_mais_nova;
using core::ler_versao;
using Parts = std::vector<uint64_t>;

struct Published {
  std::string text;
  Parts parts;
  bool newer;  // than the own "1.0.0"
};

// The published versions from the release rules, against the program's own 1.0.0.
const Published published_cases[] = {
    {"1.0.1", {1, 0, 1}, true},
    {"1.1", {1, 1}, true},
    {"2", {2}, true},
    {"1.0.0", {1, 0, 0}, false},
    {"1.0", {1, 0}, false},
    {"1", {1}, false},
    {"0.9.9", {0, 9, 9}, false},
    {"1.0.0.5", {1, 0, 0}, false},
    {"1.0.0-beta", {1, 0, 0}, false},
    {"1.0-1", {1, 0, 1}, true},
    {"1.1.0-rc.1", {1, 1, 0}, true},
    {"1..1", {1, 0, 1}, true},
    {"+2.0.0", {2, 0, 0}, true},
    {"v2.0.0", {0, 0, 0}, false},
    {" 2.0.0", {0, 0, 0}, false},
    {"99999999999999999999.0.0", {0, 0, 0}, false},
    {"", {0}, false},
};

TEST(UpdateVersion, PublishedAgainstOwn) {
  const Parts own = ler_versao("1.0.0");
  ASSERT_EQ(own, (Parts{1, 0, 0}));
  for (const auto& c : published_cases) {
    SCOPED_TRACE("published \"" + c.text + "\"");
    EXPECT_EQ(ler_versao(c.text), c.parts);
    EXPECT_EQ(e_mais_nova(ler_versao(c.text), own), c.newer);
  }
}

TEST(UpdateVersion, PiecesThatAreNotPlainNumbers) {
  const struct {
    std::string text;
    Parts parts;
  } cases[] = {
      {"18446744073709551615", {18446744073709551615ull}},  // the largest value still counts
      {"18446744073709551616", {0}},                        // one past it does not
      {"+18446744073709551615.1", {18446744073709551615ull, 1}},
      {"007.08", {7, 8}},
      {"+", {0}},
      {"++1", {0}},
      {"1+", {0}},
      {"+-1", {0, 1}},  // "-" separates: "+" alone, then 1
      {"1 .2", {0, 2}},
      {"1.2 ", {1, 0}},
      {"1\t", {0}},
      {"١.2", {0, 2}},  // a non-ASCII digit is no digit
      {".", {0, 0}},
      {"-", {0, 0}},
      {"1.", {1, 0}},
      {".1", {0, 1}},
      {"--5", {0, 0, 5}},
      {"1-2.3-4", {1, 2, 3}},
      {"1.2.x.9", {1, 2, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("\"" + c.text + "\"");
    EXPECT_EQ(ler_versao(c.text), c.parts);
  }
}

TEST(UpdateVersion, Comparison) {
  const struct {
    Parts published, own;
    bool newer;
  } cases[] = {
      {{2}, {1, 9, 9}, true},
      {{1, 9, 9}, {2}, false},
      {{1, 0}, {1}, true},  // more components, the shared ones equal
      {{1}, {1, 0}, false},
      {{0}, {0}, false},
      {{18446744073709551615ull}, {18446744073709551614ull}, true},  // unsigned, no wrap-around
      {{1, 18446744073709551615ull}, {2, 0}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.published) + " vs " + testing::PrintToString(c.own));
    EXPECT_EQ(e_mais_nova(c.published, c.own), c.newer);
  }
}

}  // namespace
