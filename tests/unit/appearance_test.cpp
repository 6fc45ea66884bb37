// The desktop's colour scheme and contrast from its settings, and the engine's reading of the
// toolkit settings in both directions.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "core/appearance.hpp"

namespace {

using core::Appearance;
using core::ColorScheme;
using core::Contrast;
using core::DesktopAppearance;

// These four are the whole product of two colour schemes and two contrasts. The tables below name
// their expected results with them, and the round-trip test loops over all four, so a new scheme
// or contrast value needs its constants added here and in that loop.
constexpr Appearance light{ColorScheme::light, Contrast::normal};
constexpr Appearance dark{ColorScheme::dark, Contrast::normal};
constexpr Appearance light_more{ColorScheme::light, Contrast::more};
constexpr Appearance dark_more{ColorScheme::dark, Contrast::more};

// One row for desktop_appearance. The rows use designated initializers, so a source that is not
// named keeps its member's default and stands for a source that gave no answer.
struct DesktopCase {
  const char* what;
  // An absent portal value and a portal value of 0u differ: absent lets GSettings decide, while 0u
  // counts as an answer and passes over GSettings straight to the theme.
  DesktopAppearance desktop;
  Appearance expected;
};

// Scheme and contrast are settled separately, each in the order portal, GSettings, theme. With
// gnome_color_scheme "prefer-dark" and theme "Adwaita" the result is dark; adding
// portal_color_scheme = 0u turns it to light, because GSettings is then skipped and the plain
// theme decides. A false gnome_high_contrast still leaves the theme its say, so "HighContrast"
// gives light_more.
const DesktopCase desktop_cases[] = {
    {"nothing answers, a plain theme", {.theme = "Adwaita"}, light},
    {"portal: dark", {.portal_color_scheme = 1u, .theme = "Adwaita"}, dark},
    {"portal: light beats a dark theme", {.portal_color_scheme = 2u, .theme = "Adwaita-dark"}, light},
    {"portal: no preference leaves it to the theme", {.portal_color_scheme = 0u, .theme = "Adwaita-dark"}, dark},
    {"portal: an unknown value is no preference", {.portal_color_scheme = 7u, .theme = "Adwaita"}, light},
    {"portal answered: GSettings is not asked",
     {.portal_color_scheme = 0u, .gnome_color_scheme = "prefer-dark", .theme = "Adwaita"}, light},
    {"portal: high contrast", {.portal_contrast = 1u, .theme = "Adwaita"}, light_more},
    {"portal: contrast without preference leaves it to the theme", {.portal_contrast = 0u, .theme = "HighContrast"},
     light_more},
    {"portal: contrast answered, GSettings' switch is not asked",
     {.portal_contrast = 0u, .gnome_high_contrast = true, .theme = "Adwaita"}, light},
    {"portal: dark and high contrast", {.portal_color_scheme = 1u, .portal_contrast = 1u, .theme = "Adwaita"},
     dark_more},
    {"GSettings: prefer-dark", {.gnome_color_scheme = "prefer-dark", .theme = "Adwaita"}, dark},
    {"GSettings: prefer-light beats a dark theme", {.gnome_color_scheme = "prefer-light", .theme = "Yaru-dark"},
     light},
    {"GSettings: default leaves it to the theme", {.gnome_color_scheme = "default", .theme = "Yaru-dark"}, dark},
    {"GSettings: high-contrast switch", {.gnome_high_contrast = true, .theme = "Adwaita"}, light_more},
    {"GSettings: switch off leaves it to the theme", {.gnome_high_contrast = false, .theme = "HighContrast"},
     light_more},
    {"theme: GTK_THEME's dark variant", {.theme = "Adwaita:dark"}, dark},
    {"theme: another variant is light", {.theme = "Adwaita:light"}, light},
    {"theme: a -Dark ending in any case", {.theme = "Arc-Dark"}, dark},
    {"theme: 'dark' inside the name is not the ending", {.theme = "Adwaita-darker-blue"}, light},
    {"theme: a name that only ends in 'dark'", {.theme = "Nightdark"}, light},
    {"theme: HighContrast", {.theme = "HighContrast"}, light_more},
    {"theme: HighContrastInverse is dark too", {.theme = "HighContrastInverse"}, dark_more},
    {"theme: a high-contrast name in another case is not one", {.theme = "highcontrast"}, light},
    {"theme: GTK_THEME's high contrast with the dark variant", {.theme = "HighContrast:dark"}, dark_more},
    {"theme: none", {}, light},
};

TEST(DesktopAppearance, EachKeyFromTheFirstSourceThatStatesAPreference) {
  // EXPECT_EQ lets the loop go on after a mismatch, so one run reports each failing row by its
  // text.
  for (const DesktopCase& c : desktop_cases) EXPECT_EQ(core::desktop_appearance(c.desktop), c.expected) << c.what;
}

// What the engine (WebKitGTK 2.50) makes of the toolkit settings: dark when dark is preferred or
// the theme's name ends in "-dark" (in any case; "HighContrastInverse" is light to it), more
// contrast for the two high-contrast themes.
Appearance engine_appearance(const core::ToolkitLook& look) {
  // The lowercased copy serves the suffix check alone. The original look.theme has to stay
  // untouched, as the high-contrast names are compared in their exact case.
  std::string theme = look.theme;
  // std::tolower is defined for unsigned char values and EOF, so a char that may be negative, such
  // as a byte of a UTF-8 name, must be converted first.
  for (char& c : theme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The hyphen is part of the suffix: "Arc-Dark" becomes "arc-dark" and is dark, while
  // "Adwaita:dark" is not.
  const bool dark = look.prefer_dark || theme.ends_with("-dark");
  // The inverse theme adds contrast here but no darkness, so it reads as dark_more just when
  // prefer_dark is set as well.
  const bool more = look.theme == "HighContrast" || look.theme == "HighContrastInverse";
  return {dark ? ColorScheme::dark : ColorScheme::light, more ? Contrast::more : Contrast::normal};
}

// The engine's side, both ways: the toolkit settings chosen for an appearance are read back
// by the engine as that appearance, on top of any desktop theme; and the engine's reading of
// given settings.
struct EngineCase {
  const char* what;
  core::ToolkitLook look;
  Appearance engine_reads;
};

// These rows pin the model itself. The round-trip test below trusts engine_appearance to judge
// toolkit_look, so a change to the model should show up here first.
const EngineCase engine_cases[] = {
    {"plain theme", {false, "Adwaita"}, light},
    {"dark preferred", {true, "Adwaita"}, dark},
    {"a -dark theme", {false, "Adwaita-dark"}, dark},
    {"a -Dark theme", {false, "Arc-Dark"}, dark},
    {"HighContrast", {false, "HighContrast"}, light_more},
    {"HighContrastInverse is light to the engine", {false, "HighContrastInverse"}, light_more},
    {"HighContrastInverse with dark preferred", {true, "HighContrastInverse"}, dark_more},
    {"HighContrast with dark preferred", {true, "HighContrast"}, dark_more},
    {"a name that only contains HighContrast", {false, "MyHighContrast"}, light},
    {"the variant form is no theme name to the engine", {false, "Adwaita:dark"}, light},
};

TEST(EngineAppearance, ReadsTheToolkitSettings) {
  for (const EngineCase& c : engine_cases) EXPECT_EQ(engine_appearance(c.look), c.engine_reads) << c.what;
}

// Runs 4 appearances over 8 desktop themes, 32 pairs in all. For light on "Arc-Dark", toolkit_look
// gives {false, "Adwaita"}, which the model reads as light; keeping "Arc-Dark" would read back as
// dark.
TEST(EngineAppearance, TheSettingsChosenForAnAppearanceAreReadBackAsIt) {
  // Some of these names pull against the wanted look: two end in -dark, two carry high contrast,
  // one has the GTK_THEME variant form and one is empty.
  const char* themes[] = {"Adwaita", "Adwaita-dark", "Arc-Dark", "HighContrast", "HighContrastInverse", "Yaru",
                          "Adwaita:dark", ""};
  for (const Appearance wanted : {light, dark, light_more, dark_more})
    for (const char* theme : themes)
      EXPECT_EQ(engine_appearance(core::toolkit_look(wanted, theme)), wanted) << "desktop theme " << theme;
}

// One row with the exact settings expected. This is stricter than the round trip, where several
// settings can read back as the same appearance.
struct LookCase {
  const char* what;
  Appearance wanted;
  const char* desktop_theme;
  core::ToolkitLook expected;
};

// The dark flag follows the wanted scheme even where the name would be enough: dark on "Arc-Dark"
// expects true. Likewise light_more on "HighContrastInverse" expects "HighContrast", although the
// model reads the inverse theme without the dark flag as light_more too.
const LookCase look_cases[] = {
    {"the desktop's theme is kept when it gives the look", light, "Yaru", {false, "Yaru"}},
    {"dark on a light theme: dark preferred, theme kept", dark, "Yaru", {true, "Yaru"}},
    {"a dark theme kept for dark", dark, "Arc-Dark", {true, "Arc-Dark"}},
    {"light on a dark theme: the built-in theme", light, "Arc-Dark", {false, "Adwaita"}},
    {"GTK_THEME's variant is dropped from the name", dark, "Adwaita:dark", {true, "Adwaita"}},
    {"more contrast: the built-in high-contrast theme", light_more, "Yaru", {false, "HighContrast"}},
    {"more contrast and dark", dark_more, "Yaru", {true, "HighContrastInverse"}},
    {"a high-contrast desktop theme is kept", light_more, "HighContrast", {false, "HighContrast"}},
    {"normal contrast on a high-contrast theme", light, "HighContrast", {false, "Adwaita"}},
    {"light on the inverse theme", light_more, "HighContrastInverse", {false, "HighContrast"}},
};

TEST(EngineAppearance, KeepsTheDesktopThemeWhereItCan) {
  for (const LookCase& c : look_cases)
    EXPECT_EQ(core::toolkit_look(c.wanted, c.desktop_theme), c.expected) << c.what;
}

}  // namespace
