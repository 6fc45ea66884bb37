#pragma once
// The desktop's look as pages see it: its colour scheme and contrast, from the desktop's
// settings, and what the web engine is told for them.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace core {

enum class ColorScheme { light, dark };
enum class Contrast { normal, more };

struct Appearance {
  ColorScheme scheme = ColorScheme::light;
  Contrast contrast = Contrast::normal;
  friend bool operator==(const Appearance&, const Appearance&) = default;
};

// What the desktop says, source by source; a source that did not answer (no settings portal, no
// such schema or key) is left empty.
struct DesktopAppearance {
  // The settings portal, namespace "org.freedesktop.appearance": "color-scheme" (0 no preference,
  // 1 dark, 2 light) and "contrast" (0 no preference, 1 high).
  std::optional<uint32_t> portal_color_scheme = {};
  std::optional<uint32_t> portal_contrast = {};
  // GSettings "org.gnome.desktop.interface" "color-scheme" ("default", "prefer-dark",
  // "prefer-light") and "org.gnome.desktop.a11y.interface" "high-contrast".
  std::optional<std::string> gnome_color_scheme = {};
  std::optional<bool> gnome_high_contrast = {};
  // The toolkit theme: GTK_THEME's "Name" or "Name:variant" when it is set, the theme name of
  // the toolkit's settings otherwise.
  std::string theme = {};
};

// Each of the two is decided by the first source that states a preference: the portal when it
// answered for that key, GSettings otherwise, and the theme's name when neither states one
// ("HighContrast" and "HighContrastInverse" are high contrast; a name ending in "-dark" or a
// ":dark" variant is dark, and so is "HighContrastInverse").
Appearance desktop_appearance(const DesktopAppearance& desktop);

// The appearance that a theme name stands for, by the rule above.
Appearance theme_appearance(std::string_view theme);

// The toolkit settings that the web engine (WebKitGTK 2.50) takes prefers-color-scheme and
// prefers-contrast from: the "prefer dark theme" setting and the theme's name.
struct ToolkitLook {
  bool prefer_dark = false;
  std::string theme = {};
  friend bool operator==(const ToolkitLook&, const ToolkitLook&) = default;
};

// The toolkit settings that give `wanted`: the desktop's own theme wherever it gives the wanted
// contrast and no dark look that is not wanted; otherwise the toolkit's built-in theme for it
// ("HighContrast", "HighContrastInverse", "Adwaita").
ToolkitLook toolkit_look(Appearance wanted, std::string_view desktop_theme);

}  // namespace core
