/*
 * Works out the desktop's colour scheme and contrast, and picks toolkit settings that reproduce a
 * wanted pair. The theme name gives the starting answer, and each half is overwritten only when
 * the portal or GSettings states a preference. The choice of toolkit settings reads the theme by
 * the same naming rule to see whether it can stay.
 */
#include "core/appearance.hpp"

#include <algorithm>
#include <cctype>

namespace core {
namespace {

// Only `text` is lowered, so `end` must be given in lower case: "Adwaita-Dark" matches "-dark",
// but nothing would match "-Dark".
bool ends_with_ignoring_case(std::string_view text, std::string_view end) {
  if (text.size() < end.size()) return false;
  return std::equal(end.begin(), end.end(), text.end() - static_cast<std::ptrdiff_t>(end.size()),
                    [](char e, char t) { return std::tolower(static_cast<unsigned char>(t)) == e; });
}

struct ThemeName {
  std::string_view name;
  std::string_view variant;  // after ":" in GTK_THEME's form
};

ThemeName split(std::string_view theme) {
  const size_t colon = theme.find(':');
  if (colon == std::string_view::npos) return {theme, {}};
  return {theme.substr(0, colon), theme.substr(colon + 1)};
}

bool high_contrast_theme(std::string_view name) { return name == "HighContrast" || name == "HighContrastInverse"; }

bool dark_theme(const ThemeName& t) {
  return t.variant == "dark" || ends_with_ignoring_case(t.name, "-dark") || t.name == "HighContrastInverse";
}

}  // namespace

Appearance theme_appearance(std::string_view theme) {
  const ThemeName t = split(theme);
  return {dark_theme(t) ? ColorScheme::dark : ColorScheme::light,
          high_contrast_theme(t.name) ? Contrast::more : Contrast::normal};
}

Appearance desktop_appearance(const DesktopAppearance& desktop) {
  const Appearance from_theme = theme_appearance(desktop.theme);
  Appearance a = from_theme;

  std::optional<ColorScheme> scheme;
  // A portal that answered shuts out GSettings even when it states no preference: 0 beside
  // "prefer-dark" leaves `scheme` empty, and the theme decides.
  if (desktop.portal_color_scheme) {
    if (*desktop.portal_color_scheme == 1) scheme = ColorScheme::dark;
    if (*desktop.portal_color_scheme == 2) scheme = ColorScheme::light;
  } else if (desktop.gnome_color_scheme) {
    if (*desktop.gnome_color_scheme == "prefer-dark") scheme = ColorScheme::dark;
    if (*desktop.gnome_color_scheme == "prefer-light") scheme = ColorScheme::light;
  }
  if (scheme) a.scheme = *scheme;

  std::optional<Contrast> contrast;
  if (desktop.portal_contrast) {
    if (*desktop.portal_contrast == 1) contrast = Contrast::more;
  } else if (desktop.gnome_high_contrast && *desktop.gnome_high_contrast) {
    contrast = Contrast::more;
  }
  if (contrast) a.contrast = *contrast;
  return a;
}

ToolkitLook toolkit_look(Appearance wanted, std::string_view desktop_theme) {
  const bool dark = wanted.scheme == ColorScheme::dark;
  // The variant is dropped because darkness travels in the flag: "Adwaita:dark" with light wanted
  // is judged as "Adwaita" and kept with the flag off.
  const std::string_view name = split(desktop_theme).name;
  const Appearance own = theme_appearance(name);
  const bool keeps_contrast = own.contrast == wanted.contrast;
  // The flag can ask a light theme for dark, but cannot lighten one that is dark by name, so
  // "Foo-dark" with light and normal contrast wanted gives way to "Adwaita".
  const bool no_unwanted_dark = dark || own.scheme == ColorScheme::light;
  if (keeps_contrast && no_unwanted_dark) return {dark, std::string(name)};
  if (wanted.contrast == Contrast::more) return {dark, dark ? "HighContrastInverse" : "HighContrast"};
  return {dark, "Adwaita"};
}

}  // namespace core
