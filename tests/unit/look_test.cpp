// The look of the program's own pages (ui/estilo.css, as embedded): every text keeps a contrast
// of at least 4.5:1 against its background in each of the desktop's schemes, read from the
// stylesheet's root variables as the engine applies them.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <regex>
#include <string>

#include "core/asset_table.hpp"

namespace {

using Variables = std::map<std::string, std::string>;

// The vector of these keeps stylesheet order, which the contrast test relies on to let later
// blocks override earlier ones.
struct Block {
  std::string media;  // empty: not inside a media rule
  Variables variables;
};

// Comments are removed first because the functions below search plain text: a brace or ":root"
// inside a comment would upset the brace count or add a false block. A missing asset gives an
// empty string, which both tests assert against.
std::string stylesheet() {
  const auto bytes = core::asset_table::get("/estilo.css");
  if (!bytes) return {};
  std::string text(bytes->begin(), bytes->end());
  return std::regex_replace(text, std::regex(R"(/\*[\s\S]*?\*/)"), "");
}

// A declaration is collected only with its closing semicolon. When a name repeats, the last value
// wins, as in the cascade. Whitespace around the value is dropped: "--fundo: #fff ;" stores
// "#fff".
Variables declarations(const std::string& body) {
  Variables v;
  static const std::regex declaration(R"((--[\w-]+)\s*:\s*([^;]+);)");
  for (std::sregex_iterator i(body.begin(), body.end(), declaration), end; i != end; ++i)
    v[(*i)[1]] = std::regex_replace((*i)[2].str(), std::regex(R"(\s+$)"), "");
  return v;
}

// The closing brace of the block that opens at `open`.
size_t closing(const std::string& css, size_t open) {
  int depth = 0;
  for (size_t i = open; i < css.size(); ++i) {
    if (css[i] == '{') ++depth;
    // The depth drops only on a closing brace, since && stops early otherwise. In "{a{}b}" it goes
    // 1, 2, 1, 0, so the last brace is returned.
    if (css[i] == '}' && --depth == 0) return i;
  }
  // This covers unbalanced text and also an `open` of npos, for which the loop does not run.
  // Callers can therefore pass on the result of a failed find.
  return std::string::npos;
}

// The :root blocks in order, each with the media condition around it.
std::vector<Block> root_blocks(const std::string& css) {
  std::vector<Block> blocks;
  const auto roots_in = [&](const std::string& text, const std::string& media) {
    for (size_t at = text.find(":root"); at != std::string::npos; at = text.find(":root", at + 1)) {
      const size_t open = text.find('{', at);
      const size_t close = closing(text, open);
      if (close == std::string::npos) break;
      blocks.push_back({media, declarations(text.substr(open + 1, close - open - 1))});
    }
  };
  size_t pos = 0;
  while (pos < css.size()) {
    const size_t media = css.find("@media", pos);
    // Text up to the next media rule belongs to no condition. Splitting here keeps a :root inside
    // a media rule from being recorded as unconditional.
    roots_in(css.substr(pos, media == std::string::npos ? std::string::npos : media - pos), "");
    if (media == std::string::npos) break;
    const size_t open = css.find('{', media);
    const size_t close = closing(css, open);
    // 6 is the length of "@media", so "@media (prefers-contrast: more) {" leaves
    // "(prefers-contrast: more)" once trimmed.
    std::string condition = css.substr(media + 6, open - media - 6);
    condition = std::regex_replace(condition, std::regex(R"(^\s+|\s+$)"), "");
    roots_in(css.substr(open + 1, close - open - 1), condition);
    pos = close + 1;
  }
  return blocks;
}

// `dark` answers prefers-color-scheme and `more` answers prefers-contrast; a further media feature
// needs a field here and a branch in matches().
struct Scheme {
  const char* name;
  bool dark;
  bool more;
};

// The media conditions the stylesheet may use: features joined by "and".
bool matches(const std::string& media, const Scheme& s) {
  if (media.empty()) return true;
  static const std::regex feature(R"(\(\s*([\w-]+)\s*:\s*([\w-]+)\s*\))");
  bool all = true;
  int features = 0;
  for (std::sregex_iterator i(media.begin(), media.end(), feature), end; i != end; ++i) {
    ++features;
    const std::string name = (*i)[1], value = (*i)[2];
    if (name == "prefers-color-scheme") all = all && (value == (s.dark ? "dark" : "light"));
    else if (name == "prefers-contrast") all = all && (value == (s.more ? "more" : "no-preference"));
    else ADD_FAILURE() << "a media feature this test does not know: " << media;
  }
  // A condition without any "(name: value)" pair, such as "print", fails the test instead of
  // silently counting as a match. ADD_FAILURE does not stop the run.
  if (features == 0) ADD_FAILURE() << "a media condition this test does not read: " << media;
  return all;
}

// Follows var() references until a hex value is reached. The depth limit ends cycles: with "--a:
// var(--b)" and "--b: var(--a)" the result is nullopt. An undefined name gives nullopt too.
std::optional<std::array<double, 3>> colour(std::string value, const Variables& v, int depth = 0) {
  static const std::regex var(R"(^var\(\s*(--[\w-]+)\s*\)$)");
  std::smatch m;
  if (std::regex_match(value, m, var)) {
    const auto it = v.find(m[1]);
    if (it == v.end() || depth > 8) return std::nullopt;
    return colour(it->second, v, depth + 1);
  }
  // Only these two short forms are expanded. Any other three-digit value, or a named colour, fails
  // the six-digit check and is reported by the caller as no colour.
  if (value == "#fff") value = "#ffffff";
  if (value == "#000") value = "#000000";
  if (!std::regex_match(value, std::regex("^#[0-9a-fA-F]{6}$"))) return std::nullopt;
  std::array<double, 3> rgb{};
  // The pairs start at offsets 1, 3 and 5: "#ff8000" gives 255, 128 and 0, or about 1.0, 0.502 and
  // 0.
  for (int c = 0; c < 3; ++c) rgb[static_cast<size_t>(c)] = std::stoi(value.substr(1 + 2 * static_cast<size_t>(c), 2), nullptr, 16) / 255.0;
  return rgb;
}

// Channels are made linear before weighting. The weights add up to 1, so white gives 1 and black
// 0.
double luminance(const std::array<double, 3>& rgb) {
  const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
  return 0.2126 * linear(rgb[0]) + 0.7152 * linear(rgb[1]) + 0.0722 * linear(rgb[2]);
}

// Taking the larger luminance as numerator makes the argument order irrelevant. Black on white
// gives 1.05 / 0.05 = 21, and equal colours give 1.
double contrast(const std::array<double, 3>& a, const std::array<double, 3>& b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(Look, EveryTextHasAContrastOfAtLeast4_5InEveryScheme) {
  const std::string css = stylesheet();
  ASSERT_FALSE(css.empty());
  const std::vector<Block> blocks = root_blocks(css);
  ASSERT_GE(blocks.size(), 3u) << "the brand's look, the dark one and the high-contrast one";

  const Scheme schemes[] = {{"light", false, false}, {"dark", true, false}, {"light, more contrast", false, true},
                            {"dark, more contrast", true, true}};
  // Text (or the focus ring) and what it stands on.
  const std::pair<const char*, const char*> pairs[] = {{"--texto", "--fundo"},
                                                       {"--status", "--fundo"},
                                                       {"--rodape", "--fundo"},
                                                       {"--foco", "--fundo"},
                                                       {"--botao-texto", "--botao-fundo"}};
  for (const Scheme& s : schemes) {
    Variables v;
    // Builds the variables as the cascade would: every matching block overwrites only the names it
    // declares, so a dark block that omits a name keeps the earlier value. References are resolved
    // after this loop, so an inherited var() sees the overridden value.
    for (const Block& b : blocks)
      if (matches(b.media, s))
        for (const auto& [name, value] : b.variables) v[name] = value;
    for (const auto& [text, ground] : pairs) {
      const auto fg = colour("var(" + std::string(text) + ")", v);
      const auto bg = colour("var(" + std::string(ground) + ")", v);
      ASSERT_TRUE(fg && bg) << s.name << ": " << text << " or " << ground << " is no colour";
      EXPECT_GE(contrast(*fg, *bg), 4.5) << s.name << ": " << text << " on " << ground;
    }
  }
}

// What the rules colour comes from those variables only: a literal colour outside them would
// escape the check above.
TEST(Look, TheRulesTakeTheirColoursFromTheRootVariables) {
  std::string css = stylesheet();
  ASSERT_FALSE(css.empty());
  // Take out the :root blocks themselves.
  for (size_t at = css.find(":root"); at != std::string::npos; at = css.find(":root")) {
    const size_t close = closing(css, css.find('{', at));
    css.erase(at, close - at + 1);
  }
  // The range of 3 to 8 hex digits takes in short forms such as "#fff" and forms with alpha such
  // as "#ffffffff".
  static const std::regex literal(R"(#[0-9a-fA-F]{3,8}\b|rgba?\(|hsla?\(|\b(white|black)\b)");
  std::smatch m;
  EXPECT_FALSE(std::regex_search(css, m, literal)) << "a literal colour in a rule: " << m.str();
  for (const char* use : {"var(--fundo)", "var(--texto)", "var(--status)", "var(--rodape)", "var(--botao-fundo)",
                          "var(--botao-texto)"})
    EXPECT_NE(css.find(use), std::string::npos) << use << " is not used by any rule";
}

}  // namespace
