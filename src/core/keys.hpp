#pragma once
// The window keys: reload, history, find and print, by kind of window. Zoom, full screen,
// closing and quitting are the toolkit's accelerators and not part of this table.
#include <string_view>

namespace core {

// Which of the window keys a window answers. A print window shows one fixed document: it
// reloads, finds and prints, but has no history to walk.
enum class KeySet { none, main, print };

enum class KeyAction {
  none,
  reload,
  reload_bypass_cache,
  back,
  forward,
  find,
  find_next,
  find_previous,
  print,
  caret_browsing,  // F7: the text cursor that the arrow keys move
};

struct Modifiers {
  bool ctrl = false;
  bool shift = false;
  bool alt = false;
  bool super = false;
  bool operator==(const Modifiers&) const = default;
};

// A key as the toolkit names it after folding letters to lower case ("F5", "r", "Left",
// "BackSpace"), with the modifiers held. Modifiers must match exactly: Ctrl+Alt+R is no reload.
KeyAction key_action(KeySet keys, std::string_view key, Modifiers modifiers);

// A mouse button pressed over the page (X11 numbering: 8 is "back", 9 is "forward"); other
// buttons belong to the page.
KeyAction button_action(KeySet keys, unsigned button);

}  // namespace core
