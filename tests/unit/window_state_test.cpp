/*
 * Follows a saved window placement through its whole life: written to and read from JSON text,
 * updated from what the window reports, pulled back onto a monitor and turned into a placement for
 * a new window. An Entry holds the stored geometry and flags in physical pixels, while Facts
 * describe the window at one moment; record merges the second into the first, and restore uses the
 * result. The tests share no changing state and can run in any order. Most start from sample(),
 * whose text form is good_members, so the two must be changed together.
 */
#include "core/window_state.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace ws = core::window_state;

namespace {

// The four flags stay at their defaults: maximized and fullscreen false, visible and decorated
// true. The current and previous positions differ on both axes, so a mix-up between them shows in
// the comparisons.
ws::Entry sample() {
  ws::Entry e;
  e.width = 1000;
  e.height = 700;
  e.x = 100;
  e.y = 50;
  e.prev_x = 320;
  e.prev_y = 130;
  return e;
}

// ---- The file's text ----------------------------------------------------------------------

TEST(WindowStateFile, WritesTheExactLayout) {
  // "principal" is inserted first but expected last, since the text lists the entries in label
  // order. The comparison covers the whole text, so member order, indentation and the missing
  // final newline are all part of the format.
  ws::Entries entries;
  ws::Entry main = sample();
  main.maximized = true;
  entries["principal"] = main;
  ws::Entry print;
  print.width = 860;
  print.height = 1000;
  print.x = -1920;
  print.y = -5;
  print.prev_x = 2147483647;
  // Written as a subtraction because 2147483648 does not fit in an int, so the lowest int value
  // cannot be spelled as one negated int literal.
  print.prev_y = -2147483647 - 1;
  print.visible = false;
  print.decorated = false;
  print.fullscreen = true;
  entries["impressao-0"] = print;

  EXPECT_EQ(ws::serialize(entries),
            "{\n"
            "  \"impressao-0\": {\n"
            "    \"width\": 860,\n"
            "    \"height\": 1000,\n"
            "    \"x\": -1920,\n"
            "    \"y\": -5,\n"
            "    \"prev_x\": 2147483647,\n"
            "    \"prev_y\": -2147483648,\n"
            "    \"maximized\": false,\n"
            "    \"visible\": false,\n"
            "    \"decorated\": false,\n"
            "    \"fullscreen\": true\n"
            "  },\n"
            "  \"principal\": {\n"
            "    \"width\": 1000,\n"
            "    \"height\": 700,\n"
            "    \"x\": 100,\n"
            "    \"y\": 50,\n"
            "    \"prev_x\": 320,\n"
            "    \"prev_y\": 130,\n"
            "    \"maximized\": true,\n"
            "    \"visible\": true,\n"
            "    \"decorated\": true,\n"
            "    \"fullscreen\": false\n"
            "  }\n"
            "}");
  EXPECT_EQ(ws::serialize({}), "{}");
}

TEST(WindowStateFile, ReadsBackWhatItWrote) {
  ws::Entries entries;
  entries["principal"] = sample();
  // Sizes are unsigned and positions signed, both 32 bits wide, so these are the ends of what an
  // entry can hold. A height of 0 is valid in the file and has to survive the round trip.
  ws::Entry extreme;
  extreme.width = std::numeric_limits<uint32_t>::max();
  extreme.height = 0;
  extreme.x = std::numeric_limits<int32_t>::min();
  extreme.y = std::numeric_limits<int32_t>::max();
  extreme.maximized = extreme.fullscreen = true;
  extreme.visible = extreme.decorated = false;
  entries["impressao-4294967295"] = extreme;
  entries["rótulo com espaço"] = ws::Entry{};
  EXPECT_EQ(ws::parse(ws::serialize(entries)), entries);
}

using Members = std::vector<std::pair<std::string, std::string>>;

// The values are JSON source text, not parsed values, so a case can put in any token, such as
// 1000.5 or a quoted string. This must stay above good, whose initializer reads it: objects at
// namespace scope in one file are initialized in the order they are defined.
const Members good_members = {{"width", "1000"},     {"height", "700"},   {"x", "100"},
                              {"y", "50"},           {"prev_x", "320"},   {"prev_y", "130"},
                              {"maximized", "false"}, {"visible", "true"}, {"decorated", "true"},
                              {"fullscreen", "false"}};

std::string object_text(const Members& members) {
  std::string text = "{";
  // The text is longer than the opening brace once a member has been added, so the separator goes
  // before every member but the first: x and y with values 1 and 2 give {"x": 1, "y": 2}.
  for (const auto& [name, value] : members) text += (text.size() > 1 ? ", \"" : "\"") + name + "\": " + value;
  return text + "}";
}

// The well-formed entry of sample(), as the file would hold it.
const std::string good = "\"principal\": " + object_text(good_members);

// The same entry under another label, with one member's value replaced (removed, when the
// value is empty).
std::string with_member(const std::string& member, const std::string& value) {
  // A member name that is not in good_members would change nothing and leave a valid entry; the
  // test would notice, because it would then find two entries instead of one.
  Members m;
  for (const auto& [name, v] : good_members) {
    if (name != member) m.emplace_back(name, v);
    else if (!value.empty()) m.emplace_back(name, value);
  }
  return "\"other\": " + object_text(m);
}

// One unusable member discards its whole entry, never just that member, and no default fills the
// gap. Numbers must be written as integers, so 1000.0 is refused although its value is whole, and
// the range cases sit one step past the limit: 4294967296 for a width, 2147483648 for x.
TEST(WindowStateFile, BrokenEntriesAreLeftOutAndTheRestKept) {
  struct Case {
    const char* what;
    std::string broken;
  };
  const std::vector<Case> cases = {
      {"not an object", R"("other": [1000, 700])"},
      {"null", R"("other": null)"},
      {"missing width", with_member("width", "")},
      {"missing fullscreen", with_member("fullscreen", "")},
      {"width as text", with_member("width", "\"1000\"")},
      {"width with a fraction", with_member("width", "1000.5")},
      {"width written as a float", with_member("width", "1000.0")},
      {"negative width", with_member("height", "-1")},
      {"width beyond 32 bits", with_member("width", "4294967296")},
      {"x beyond 32 bits", with_member("x", "2147483648")},
      {"x below 32 bits", with_member("prev_y", "-2147483649")},
      {"huge integer", with_member("y", "123456789012345678901234567890")},
      {"boolean as number", with_member("maximized", "1")},
      {"boolean as text", with_member("visible", "\"true\"")},
      {"nested value", with_member("decorated", "{\"a\": [[[[true]]]]}")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The broken entry comes after the good one, so a parser that gave up and returned nothing
    // would fail here as well.
    const ws::Entries entries = ws::parse("{" + good + ", " + c.broken + "}");
    ASSERT_EQ(entries.size(), 1u);
    // Stops the case before at(), which throws when the label is absent.
    ASSERT_TRUE(entries.contains("principal"));
    EXPECT_EQ(entries.at("principal"), sample());
  }
}

// Unknown members may come before or after the known ones and may be nested; unlike a missing
// member, they do not cost the entry.
TEST(WindowStateFile, ExtraMembersAreIgnored) {
  const ws::Entries entries = ws::parse(
      R"({"principal": {"zoom": 2, "width": 1000, "height": 700, "x": 100, "y": 50, "prev_x": 320,
          "prev_y": 130, "maximized": false, "visible": true, "decorated": true, "fullscreen": false,
          "extra": {"deep": [1, 2, 3]}}})");
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries.at("principal"), sample());
}

// Here the text as a whole is at fault, so nothing is salvaged: with just the last brace missing,
// the complete "principal" entry before it is dropped too. The 200000 levels of nesting would
// exhaust the stack of a parser that recursed once per level without a limit. The NUL lands inside
// the label, after {"principa, and is built with an explicit length because a C string would end
// there.
TEST(WindowStateFile, UnreadableTextCountsAsNoState) {
  const std::string valid = "{" + good + "}";
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"empty", ""},
      {"white space", " \n\t"},
      {"not JSON", "isto não é JSON"},
      {"truncated", valid.substr(0, valid.size() / 2)},
      {"missing last brace", valid.substr(0, valid.size() - 1)},
      {"trailing garbage", valid + " x"},
      {"top-level array", "[" + valid + "]"},
      {"top-level string", "\"principal\""},
      {"top-level null", "null"},
      {"invalid UTF-8 in a label", "{\"r\xC3\x28\": " + object_text(good_members) + "}"},
      {"NUL byte inside", valid.substr(0, 10) + std::string(1, '\0') + valid.substr(10)},
      {"deeply nested", std::string(200000, '[') + std::string(200000, ']')},
      {"deeply nested entry", "{\"principal\": " + std::string(200000, '[') + std::string(200000, ']') + "}"},
      {"unterminated deep nesting", "{\"principal\": " + std::string(200000, '{')},
  };
  for (const auto& [what, text] : cases) {
    SCOPED_TRACE(what);
    EXPECT_TRUE(ws::parse(text).empty());
  }
}

// ---- Recording ----------------------------------------------------------------------------

ws::Facts normal_at(int64_t x, int64_t y, int64_t w = 1000, int64_t h = 700) {
  // Flags keep their defaults, so this is an ordinary visible window, and the callers set what
  // they need on the result. The parameters are 64 bits wide so that a case can report values the
  // file cannot hold.
  ws::Facts f;
  f.width = w;
  f.height = h;
  f.position = ws::Point{x, y};
  return f;
}

// Each case records one observation on top of the same entry. A minimized window or one of zero
// width leaves the geometry alone, an ordinary one replaces size and position, and a maximized or
// full-screen one changes its flag and perhaps the previous position.
TEST(WindowStateRecord, FollowsTheRules) {
  struct Case {
    const char* what;
    ws::Facts now;
    ws::Entry expected;
  };
  const ws::Entry before = sample();  // 1000x700 at 100,50, previously at 320,130
  // Copies the starting entry and applies the given change, so each row lists only the members
  // that should differ and every other member is checked to be untouched.
  auto expect = [&](auto change) {
    ws::Entry e = before;
    change(e);
    return e;
  };
  ws::Facts maximized = normal_at(0, 0, 1920, 1061);
  maximized.maximized = true;
  ws::Facts minimized = normal_at(-32000, -32000, 1, 1);
  minimized.minimized = true;
  // Compare with the plain maximized case: the position differs from the stored one here too, but
  // while minimized it is not noted as a move, so only the flag changes.
  ws::Facts maximized_minimized = maximized;
  maximized_minimized.minimized = true;
  ws::Facts zero = normal_at(100, 50, 0, 700);
  ws::Facts nowhere = normal_at(0, 0, 800, 600);
  // Without a position there is nothing to compare, so the size is taken over while x, y and the
  // previous position stay.
  nowhere.position.reset();
  ws::Facts fullscreen = normal_at(0, 0, 1920, 1080);
  fullscreen.fullscreen = true;
  ws::Facts bare = normal_at(100, 50);
  bare.decorated = false;
  bare.visible = false;
  // Same position as the stored entry, so no move is noted and prev_x and prev_y keep 320 and 130,
  // unlike the maximized case at 0,0.
  ws::Facts maximized_here = normal_at(100, 50, 1920, 1061);
  maximized_here.maximized = true;

  const std::vector<Case> cases = {
      {"nothing changed", normal_at(100, 50), before},
      {"resized", normal_at(100, 50, 1200, 800), expect([](ws::Entry& e) { e.width = 1200, e.height = 800; })},
      {"moved", normal_at(40, -10),
       expect([](ws::Entry& e) { e.prev_x = 100, e.prev_y = 50, e.x = 40, e.y = -10; })},
      {"moved along one axis", normal_at(100, 60),
       expect([](ws::Entry& e) { e.prev_x = 100, e.prev_y = 50, e.y = 60; })},
      // Maximizing moves the window: the move is noted, but neither the maximized size nor the
      // maximized position replaces the geometry to return to.
      {"maximized", maximized,
       expect([](ws::Entry& e) { e.maximized = true, e.prev_x = 100, e.prev_y = 50; })},
      {"maximized in place", maximized_here, expect([](ws::Entry& e) { e.maximized = true; })},
      {"minimized", minimized, before},
      {"minimized while maximized", maximized_minimized, expect([](ws::Entry& e) { e.maximized = true; })},
      {"zero width", zero, before},
      {"position unknown", nowhere, expect([](ws::Entry& e) { e.width = 800, e.height = 600; })},
      // Full screen keeps the geometry to return to, as maximizing does.
      {"full screen", fullscreen,
       expect([](ws::Entry& e) { e.fullscreen = true, e.prev_x = 100, e.prev_y = 50; })},
      {"undecorated and hidden", bare, expect([](ws::Entry& e) { e.decorated = false, e.visible = false; })},
      {"beyond the file's ranges", normal_at(int64_t{1} << 40, -(int64_t{1} << 40), int64_t{1} << 40, 5),
       expect([](ws::Entry& e) {
         // Out-of-range values are clamped, not cut to their low 32 bits, which would turn a width
         // of 2^40 into 0. Each member is clamped by itself, so the height of 5 is kept.
         e.width = std::numeric_limits<uint32_t>::max(), e.height = 5, e.prev_x = 100, e.prev_y = 50,
         e.x = std::numeric_limits<int32_t>::max(), e.y = std::numeric_limits<int32_t>::min();
       })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ws::record(before, c.now), c.expected);
  }
}

TEST(WindowStateRecord, TheFirstPlacementIsNoMove) {
  // A window with no saved state starts with the size its creator asked for and no position.
  ws::Facts before_show;
  before_show.width = 1280;
  before_show.height = 820;
  // The final false says that the window has not been placed yet. With no position reported, x
  // stays at its default of 0.
  ws::Entry e = ws::record(ws::Entry{}, before_show, false);
  EXPECT_EQ(e.width, 1280u);
  EXPECT_EQ(e.x, 0);

  // Still the first placement, so the previous position becomes the new one. Treated as a move, it
  // would record 0,0, a place where the window never was.
  e = ws::record(e, normal_at(320, 130, 1280, 820), false);
  EXPECT_EQ(e.x, 320);
  EXPECT_EQ(e.y, 130);
  EXPECT_EQ(e.prev_x, 320);
  EXPECT_EQ(e.prev_y, 130);

  // From then on a move is a move.
  e = ws::record(e, normal_at(100, 50, 1280, 820));
  EXPECT_EQ(e.x, 100);
  EXPECT_EQ(e.prev_x, 320);
  EXPECT_EQ(e.prev_y, 130);
}

TEST(WindowStateRecord, MaximizeAndRestoreKeepsTheNormalGeometry) {
  ws::Entry e = sample();
  ws::Facts maximized = normal_at(0, 0, 1920, 1061);
  maximized.maximized = true;
  e = ws::record(e, maximized);
  // The stored x and y are still 100,50, so a repeated event notes the same previous position
  // again and the entry stays as it is.
  e = ws::record(e, maximized);  // more events while maximized change nothing more
  EXPECT_EQ(e.width, 1000u);
  EXPECT_EQ(e.height, 700u);
  EXPECT_EQ(e.x, 100);
  EXPECT_EQ(e.y, 50);
  EXPECT_TRUE(e.maximized);
  // Restoring reports the geometry that was kept all along, so just the flag changes back.
  e = ws::record(e, normal_at(100, 50));
  EXPECT_FALSE(e.maximized);
  EXPECT_EQ(e.width, 1000u);
  EXPECT_EQ(e.x, 100);
}

// ---- Off-screen positions -----------------------------------------------------------------

TEST(WindowStateScreen, PositionsComeBackOntoTheNearestMonitor) {
  const std::vector<ws::Rect> one = {{0, 0, 1920, 1080}};
  // A second monitor to the left of the first, lower down.
  const std::vector<ws::Rect> two = {{0, 0, 1920, 1080}, {-1280, 200, 1280, 1024}};
  // Relative to the far corner, each axis adds about 2^62 to the squared distance, and the
  // right-hand monitor goes past 2^63, more than a signed 64-bit integer holds. An overflow could
  // make the farther monitor look nearer; the expected 0,0 lies on the left one.
  const std::vector<ws::Rect> side_by_side = {{0, 0, 1920, 1080}, {1920, 0, 1920, 1080}};
  constexpr int64_t far = std::numeric_limits<int32_t>::min();
  struct Case {
    const char* what;
    ws::Point saved;
    int64_t w, h;
    std::vector<ws::Rect> monitors;
    ws::Point expected;
  };
  // A window stays put if 64 pixels show on each axis, or all of it when it is smaller. At x =
  // 1856 exactly 64 of 1920 remain; at 1857 only 63 do, so it moves fully inside, to 1920 - 1000 =
  // 920. Off the second monitor, y is limited to 200 + 1024 - 600 = 624.
  const std::vector<Case> cases = {
      {"on screen", {100, 50}, 1000, 700, one, {100, 50}},
      {"partly off, enough showing", {1920 - 64, 1080 - 64}, 1000, 700, one, {1920 - 64, 1080 - 64}},
      {"a sliver showing", {1920 - 63, 100}, 1000, 700, one, {920, 100}},
      {"far right", {5000, 100}, 1000, 700, one, {920, 100}},
      {"far left and up", {-3000, -2000}, 1000, 700, one, {0, 0}},
      {"below", {100, 4000}, 1000, 700, one, {100, 380}},
      {"larger than the monitor", {3000, 3000}, 2500, 1500, one, {0, 0}},
      {"small window, fully inside", {1900, 1060}, 20, 20, one, {1900, 1060}},
      {"small window, half off", {1910, 100}, 20, 20, one, {1900, 100}},
      {"on the second monitor", {-1000, 300}, 800, 600, two, {-1000, 300}},
      {"off the second monitor, nearest to it", {-2500, 900}, 800, 600, two, {-1280, 624}},
      {"off both, nearest to the first", {2500, 50}, 800, 600, two, {1120, 50}},
      {"monitor since unplugged", {-1000, 300}, 800, 600, one, {0, 300}},
      {"no monitor known", {-5000, -5000}, 800, 600, {}, {-5000, -5000}},
      // The squared distance to the right-hand monitor is above 2^63.
      {"corrupt entry at the far corner, 1 x 1", {far, far}, 1, 1, side_by_side, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ws::keep_on_screen(c.saved, c.w, c.h, c.monitors), c.expected);
  }
}

// ---- Putting a saved state back -----------------------------------------------------------

TEST(WindowStateRestore, TurnsTheEntryIntoLogicalPlacement) {
  const std::vector<ws::Rect> monitor = {{0, 0, 3840, 2160}};
  ws::Entry e = sample();
  e.maximized = true;
  e.decorated = false;

  // The arguments after the entry are the scale factor, whether windows can be placed at all, and
  // the monitors in physical pixels. Size and position are optional in the result, so each can be
  // left out by itself.
  ws::Restore r = ws::restore(e, 1, true, monitor);
  EXPECT_EQ(r.size, (std::pair{1000, 700}));
  EXPECT_EQ(r.position, (std::pair{100, 50}));
  EXPECT_TRUE(r.maximized);
  EXPECT_FALSE(r.fullscreen);
  EXPECT_FALSE(r.decorated);

  // Physical pixels are logical pixels times the scale factor.
  r = ws::restore(e, 2, true, monitor);
  EXPECT_EQ(r.size, (std::pair{500, 350}));
  EXPECT_EQ(r.position, (std::pair{50, 25}));

  // Where windows cannot be placed, only the position is left out.
  r = ws::restore(e, 1, false, monitor);
  EXPECT_EQ(r.size, (std::pair{1000, 700}));
  EXPECT_FALSE(r.position);
  EXPECT_TRUE(r.maximized);

  // No size was ever recorded: the creator's size stays.
  ws::Entry sizeless = e;
  // The height is still 700 here: a zero width alone is enough to drop the size.
  sizeless.width = 0;
  EXPECT_FALSE(ws::restore(sizeless, 1, true, monitor).size);

  // An off-screen position comes back before it is converted.
  ws::Entry away = sample();
  // The monitors are in physical pixels, so the position is pulled back to 0,50 first and then
  // halved to 0,25. Halving first would compare logical coordinates with physical monitors.
  away.x = -9000;
  r = ws::restore(away, 2, true, monitor);
  EXPECT_EQ(r.position, (std::pair{0, 25}));

  // A window saved as hidden still shows.
  ws::Entry hidden = sample();
  // The flag is recorded and written to the file, but restore does not let it keep the window
  // hidden, or a window closed while hidden would never appear again.
  hidden.visible = false;
  EXPECT_TRUE(ws::restore(hidden, 1, true, monitor).show);
}

}  // namespace
