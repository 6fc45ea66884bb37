// The window keys by kind of window, and what stays of the engine's context menu.
#include <gtest/gtest.h>

#include <string_view>

#include "core/context_menu.hpp"
#include "core/keys.hpp"

namespace {

using core::KeyAction;
using core::KeySet;
using core::Modifiers;

// A modifier that is not named keeps its default, so each constant states the full set of keys
// held down. The table needs this to show that a single extra modifier changes the result.
constexpr Modifiers none{};
constexpr Modifiers ctrl{.ctrl = true};
constexpr Modifiers shift{.shift = true};
constexpr Modifiers ctrl_shift{.ctrl = true, .shift = true};
constexpr Modifiers alt{.alt = true};
constexpr Modifiers ctrl_alt{.ctrl = true, .alt = true};
constexpr Modifiers alt_shift{.shift = true, .alt = true};
constexpr Modifiers ctrl_super{.ctrl = true, .super = true};

// One key press with the action expected in two kinds of window. KeySet::none has no column,
// because the test expects KeyAction::none there for every row.
struct KeyCase {
  std::string_view key;
  Modifiers modifiers;
  KeyAction main;
  KeyAction print;
};

const KeyCase key_cases[] = {
    {"F5", none, KeyAction::reload, KeyAction::reload},
    {"r", ctrl, KeyAction::reload, KeyAction::reload},
    {"F5", shift, KeyAction::reload_bypass_cache, KeyAction::reload_bypass_cache},
    {"r", ctrl_shift, KeyAction::reload_bypass_cache, KeyAction::reload_bypass_cache},
    {"Left", alt, KeyAction::back, KeyAction::none},
    {"Right", alt, KeyAction::forward, KeyAction::none},
    {"f", ctrl, KeyAction::find, KeyAction::find},
    {"g", ctrl, KeyAction::find_next, KeyAction::find_next},
    {"g", ctrl_shift, KeyAction::find_previous, KeyAction::find_previous},
    {"p", ctrl, KeyAction::print, KeyAction::print},
    {"F7", none, KeyAction::caret_browsing, KeyAction::caret_browsing},
    {"F7", shift, KeyAction::none, KeyAction::none},
    // Backspace edits text and never walks the history, with or without Shift.
    {"BackSpace", none, KeyAction::none, KeyAction::none},
    {"BackSpace", shift, KeyAction::none, KeyAction::none},
    {"BackSpace", alt, KeyAction::none, KeyAction::none},
    // Letters alone belong to the page; extra modifiers make another shortcut.
    {"r", none, KeyAction::none, KeyAction::none},
    {"f", none, KeyAction::none, KeyAction::none},
    {"r", ctrl_alt, KeyAction::none, KeyAction::none},
    {"p", ctrl_super, KeyAction::none, KeyAction::none},
    {"p", ctrl_shift, KeyAction::none, KeyAction::none},
    {"F5", ctrl, KeyAction::none, KeyAction::none},
    {"Left", none, KeyAction::none, KeyAction::none},
    {"Left", alt_shift, KeyAction::none, KeyAction::none},
    {"Left", ctrl, KeyAction::none, KeyAction::none},
    // Names are the toolkit's, after folding letters: an unfolded capital matches nothing.
    {"R", ctrl_shift, KeyAction::none, KeyAction::none},
    {"", ctrl, KeyAction::none, KeyAction::none},
};

TEST(WindowKeys, ActionsByKindOfWindow) {
  for (const KeyCase& c : key_cases) {
    // The stream operator returns a reference to the temporary Message; plain auto copies it, so
    // the label is still valid in the three checks below. Binding a reference here would leave it
    // dangling.
    const auto label = testing::Message() << c.key << " ctrl=" << c.modifiers.ctrl << " shift=" << c.modifiers.shift
                                          << " alt=" << c.modifiers.alt << " super=" << c.modifiers.super;
    EXPECT_EQ(core::key_action(KeySet::main, c.key, c.modifiers), c.main) << label;
    EXPECT_EQ(core::key_action(KeySet::print, c.key, c.modifiers), c.print) << label;
    EXPECT_EQ(core::key_action(KeySet::none, c.key, c.modifiers), KeyAction::none) << label;
  }
}

// Button 10 is in the table to show that the range of mapped buttons ends at 9, and 1 to 3 to show
// that ordinary clicks are left alone.
TEST(WindowKeys, MouseBackAndForwardButtonsOnlyInTheMainWindow) {
  struct {
    unsigned button;
    KeyAction main;
  } const cases[] = {{8, KeyAction::back}, {9, KeyAction::forward}, {1, KeyAction::none},
                     {2, KeyAction::none}, {3, KeyAction::none},   {10, KeyAction::none}};
  for (const auto& c : cases) {
    EXPECT_EQ(core::button_action(KeySet::main, c.button), c.main) << c.button;
    EXPECT_EQ(core::button_action(KeySet::print, c.button), KeyAction::none) << c.button;
    EXPECT_EQ(core::button_action(KeySet::none, c.button), KeyAction::none) << c.button;
  }
}

// Splits the menu items into those dropped, those kept, and the one that depends on the developer
// flag. An item added to MenuItem is not covered until it is put in one of these groups.
TEST(ContextMenu, DropsNewWindowsDownloadsAndTheInspector) {
  using core::MenuItem;
  // MenuItem::other is in this list, so whatever is mapped to it disappears from the menu instead
  // of slipping through.
  const MenuItem dropped[] = {
      MenuItem::open_link_in_new_window, MenuItem::download_link,    MenuItem::open_image_in_new_window,
      MenuItem::download_image,          MenuItem::open_frame_in_new_window, MenuItem::open_video_in_new_window,
      MenuItem::open_audio_in_new_window, MenuItem::download_video,  MenuItem::download_audio,
      MenuItem::other,
  };
  // Video and audio items are judged one by one: playing, full screen and copying the address
  // stay, while downloads and new windows go.
  const MenuItem kept[] = {
      MenuItem::separator,      MenuItem::open_link,       MenuItem::copy_link_address, MenuItem::copy_image,
      MenuItem::copy_image_address, MenuItem::back,        MenuItem::forward,          MenuItem::reload,
      MenuItem::stop,           MenuItem::copy,            MenuItem::cut,              MenuItem::paste,
      MenuItem::paste_as_plain_text, MenuItem::delete_text, MenuItem::select_all,      MenuItem::insert_emoji,
      MenuItem::spelling_guess, MenuItem::no_guesses_found, MenuItem::ignore_spelling, MenuItem::learn_spelling,
      MenuItem::copy_video_address, MenuItem::media_play,  MenuItem::enter_video_fullscreen,
  };
  // Both values of the flag run over both lists, which proves that developer mode brings back none
  // of the dropped items and removes none of the kept ones.
  for (bool developer : {false, true}) {
    for (MenuItem item : dropped) EXPECT_FALSE(core::keep_menu_item(item, developer)) << static_cast<int>(item);
    for (MenuItem item : kept) EXPECT_TRUE(core::keep_menu_item(item, developer)) << static_cast<int>(item);
  }
  EXPECT_FALSE(core::keep_menu_item(MenuItem::inspect_element, false));
  EXPECT_TRUE(core::keep_menu_item(MenuItem::inspect_element, true));
}

}  // namespace
