#include "core/keys.hpp"

#include <array>

namespace core {
namespace {

struct Binding {
  std::string_view key;
  Modifiers modifiers;
  KeyAction action;
  bool main_only;  // history keys: a print window has none
};

constexpr Modifiers plain{};
constexpr Modifiers ctrl{.ctrl = true};
constexpr Modifiers shift{.shift = true};
// Letters are listed in lower case even with Shift, so the caller must fold them first: "R" would
// match no row.
constexpr Modifiers ctrl_shift{.ctrl = true, .shift = true};
constexpr Modifiers alt{.alt = true};

// Backspace is deliberately absent: it edits text and never walks the history.
constexpr std::array bindings{
    Binding{"F5", plain, KeyAction::reload, false},
    Binding{"r", ctrl, KeyAction::reload, false},
    Binding{"F5", shift, KeyAction::reload_bypass_cache, false},
    Binding{"r", ctrl_shift, KeyAction::reload_bypass_cache, false},
    Binding{"Left", alt, KeyAction::back, true},
    Binding{"Right", alt, KeyAction::forward, true},
    Binding{"f", ctrl, KeyAction::find, false},
    Binding{"g", ctrl, KeyAction::find_next, false},
    Binding{"g", ctrl_shift, KeyAction::find_previous, false},
    Binding{"p", ctrl, KeyAction::print, false},
    Binding{"F7", plain, KeyAction::caret_browsing, false},
};

}  // namespace

KeyAction key_action(KeySet keys, std::string_view key, Modifiers modifiers) {
  if (keys == KeySet::none) return KeyAction::none;
  for (const Binding& b : bindings) {
    // The whole struct is compared, including super, which no row sets, so holding it prevents
    // every match.
    if (b.key != key || b.modifiers != modifiers) continue;
    // Alt+Left in a print window finds its row but yields no action.
    if (b.main_only && keys != KeySet::main) return KeyAction::none;
    return b.action;
  }
  return KeyAction::none;
}

KeyAction button_action(KeySet keys, unsigned button) {
  // Both buttons handled below walk the history, so only the main set answers them.
  if (keys != KeySet::main) return KeyAction::none;
  switch (button) {
    case 8: return KeyAction::back;
    case 9: return KeyAction::forward;
    default: return KeyAction::none;
  }
}

}  // namespace core
