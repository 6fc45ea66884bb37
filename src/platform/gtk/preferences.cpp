// The desktop's colour scheme and contrast as the pages see them, followed live, set as the
// toolkit settings that the engine reads.
//
// Where they come from: the settings portal ("org.freedesktop.appearance", the desktop-neutral
// source, and the only one inside a sandbox) when it answers; otherwise GSettings
// "org.gnome.desktop.interface" "color-scheme" and "org.gnome.desktop.a11y.interface"
// "high-contrast" where those schemas are installed (a missing schema would abort the process),
// and the GTK theme's name (GTK_THEME, or the theme of GTK's settings). GTK 3 itself knows
// nothing of the colour scheme.
//
// Where they go: WebKitGTK 2.50 takes prefers-color-scheme from GtkSettings'
// "gtk-application-prefer-dark-theme" and a theme name ending in "-dark" (or GTK_THEME's ":dark"),
// and prefers-contrast "more" from the theme names "HighContrast" and "HighContrastInverse", and
// follows changes of both live. Checked: a GtkSettings change reaches a loaded page's media
// queries and their change events.
//
// The desktop's text size needs nothing of ours: GTK folds the desktop's text scaling (Xft DPI,
// from the settings daemon on X11, from GSettings on Wayland) and GDK_DPI_SCALE into its font
// resolution, and WebKitGTK 2.50 zooms every page by that resolution over 96 DPI, live and on top
// of the view's own zoom level (the user's Control with + and -). Checked: GDK_DPI_SCALE=1.5
// shows a 600-pixel view as 400 CSS pixels, and a later gtk-xft-dpi of 192 DPI as 300.
#include <cstdlib>

#include "core/appearance.hpp"
#include "platform/gtk/internal.hpp"

namespace platform {

struct DesktopPreferences {
  core::DesktopAppearance desktop;
  bool theme_from_environment = false;  // GTK_THEME is set: GTK's setting does not count
  bool theme_overridden = false;        // the theme name is ours, not the desktop's
  bool setting_theme = false;           // our own change of it is being notified
  gtk::Ref<GSettings> interface_settings;
  gtk::Ref<GSettings> a11y_settings;
  gtk::Ref<GDBusConnection> bus;
};

namespace gtk {
namespace {

constexpr const char* settings_interface = "org.freedesktop.portal.Settings";
constexpr const char* appearance_namespace = "org.freedesktop.appearance";

// ---- Applying ------------------------------------------------------------------------------

void apply_appearance(DesktopPreferences& p) {
  GtkSettings* settings = gtk_settings_get_default();
  if (!settings) return;
  const core::Appearance wanted = core::desktop_appearance(p.desktop);
  const core::ToolkitLook look = core::toolkit_look(wanted, p.desktop.theme);
  g_debug("appearance: %s, %s contrast (toolkit: prefer dark %d, theme %s)",
          wanted.scheme == core::ColorScheme::dark ? "dark" : "light",
          wanted.contrast == core::Contrast::more ? "more" : "normal", look.prefer_dark, look.theme.c_str());

  gboolean prefer_dark = FALSE;
  g_object_get(settings, "gtk-application-prefer-dark-theme", &prefer_dark, nullptr);
  if (bool(prefer_dark) != look.prefer_dark)
    g_object_set(settings, "gtk-application-prefer-dark-theme", gboolean(look.prefer_dark), nullptr);

  const std::string desktop_name = p.desktop.theme.substr(0, p.desktop.theme.find(':'));
  p.setting_theme = true;
  if (look.theme == desktop_name) {
    // The desktop's own theme gives the look: GTK's setting goes back to the desktop's value,
    // which may have changed while ours hid it.
    if (p.theme_overridden) {
      gtk_settings_reset_property(settings, "gtk-theme-name");
      p.theme_overridden = false;
      p.setting_theme = false;
      if (!p.theme_from_environment) {
        GCharPtr name;
        g_object_get(settings, "gtk-theme-name", &name, nullptr);
        if (name && p.desktop.theme != name.get()) {
          p.desktop.theme = name.get();
          apply_appearance(p);
          return;
        }
      }
    }
  } else {
    GCharPtr current;
    g_object_get(settings, "gtk-theme-name", &current, nullptr);
    if (!current || look.theme != current.get()) g_object_set(settings, "gtk-theme-name", look.theme.c_str(), nullptr);
    p.theme_overridden = true;
  }
  p.setting_theme = false;
}

void on_theme_name(GtkSettings* settings, GParamSpec*, gpointer data) {
  auto& p = *static_cast<DesktopPreferences*>(data);
  // Our own changes, and while the name is ours (the application's value hides the desktop's).
  if (p.setting_theme || p.theme_overridden || p.theme_from_environment) return;
  GCharPtr name;
  g_object_get(settings, "gtk-theme-name", &name, nullptr);
  p.desktop.theme = name ? name.get() : "";
  apply_appearance(p);
}

// ---- GSettings -----------------------------------------------------------------------------

// The schema's settings when it is installed and has the key; creating settings of a missing
// schema or reading a missing key aborts the process.
Ref<GSettings> settings_with_key(const char* schema_id, const char* key) {
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  if (!source) return {};
  GSettingsSchema* schema = g_settings_schema_source_lookup(source, schema_id, TRUE);
  if (!schema) return {};
  Ref<GSettings> settings;
  if (g_settings_schema_has_key(schema, key)) settings = Ref<GSettings>::adopt(g_settings_new_full(schema, nullptr, nullptr));
  g_settings_schema_unref(schema);
  return settings;
}

void read_gnome_settings(DesktopPreferences& p) {
  if (p.interface_settings) {
    GCharPtr scheme(g_settings_get_string(p.interface_settings.get(), "color-scheme"));
    p.desktop.gnome_color_scheme = scheme ? scheme.get() : "";
  }
  if (p.a11y_settings) p.desktop.gnome_high_contrast = g_settings_get_boolean(p.a11y_settings.get(), "high-contrast");
}

void on_gnome_setting(GSettings*, const gchar*, gpointer data) {
  auto& p = *static_cast<DesktopPreferences*>(data);
  read_gnome_settings(p);
  apply_appearance(p);
}

// ---- The settings portal -------------------------------------------------------------------

// A portal value is a variant holding a uint32 (ReadOne), or one more variant around it (Read,
// of portals before version 2).
std::optional<uint32_t> portal_number(GVariant* value) {
  while (value && g_variant_is_of_type(value, G_VARIANT_TYPE_VARIANT)) {
    GVariant* inner = g_variant_get_variant(value);
    g_variant_unref(value);
    value = inner;
  }
  if (!value) return std::nullopt;
  std::optional<uint32_t> number;
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_UINT32)) number = g_variant_get_uint32(value);
  g_variant_unref(value);
  return number;
}

void take_portal_value(DesktopPreferences& p, const char* key, std::optional<uint32_t> value) {
  if (!value) return;
  if (g_str_equal(key, "color-scheme")) p.desktop.portal_color_scheme = value;
  if (g_str_equal(key, "contrast")) p.desktop.portal_contrast = value;
  apply_appearance(p);
}

struct PortalRead {
  std::weak_ptr<DesktopPreferences> preferences;
  std::string key;
  bool read_one = true;  // ReadOne first; Read for older portals
};

void read_portal_key(std::unique_ptr<PortalRead> read);

void on_portal_value(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<PortalRead> read(static_cast<PortalRead*>(data));
  ErrorOut error;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, error.ptr());
  auto p = read->preferences.lock();
  if (!reply) {
    if (p && read->read_one && g_error_matches(error.get(), G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD)) {
      read->read_one = false;
      read_portal_key(std::move(read));
    }
    // No portal, or no such key: the other sources decide.
    return;
  }
  GVariant* value = nullptr;
  g_variant_get(reply, "(v)", &value);
  g_variant_unref(reply);
  if (p) take_portal_value(*p, read->key.c_str(), portal_number(value));
  else if (value) g_variant_unref(value);
}

void read_portal_key(std::unique_ptr<PortalRead> read) {
  auto p = read->preferences.lock();
  if (!p || !p->bus) return;
  const char* method = read->read_one ? "ReadOne" : "Read";
  GVariant* args = g_variant_new("(ss)", appearance_namespace, read->key.c_str());
  g_dbus_connection_call(p->bus.get(), portal_name, portal_path, settings_interface, method, args,
                         G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, on_portal_value,
                         read.release());
}

void on_portal_setting_changed(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                               GVariant* parameters, gpointer data) {
  auto& p = *static_cast<DesktopPreferences*>(data);
  if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ssv)"))) return;
  const gchar* name_space = nullptr;
  const gchar* key = nullptr;
  GVariant* value = nullptr;
  g_variant_get(parameters, "(&s&sv)", &name_space, &key, &value);
  if (g_str_equal(name_space, appearance_namespace)) take_portal_value(p, key, portal_number(value));
  else g_variant_unref(value);
}

}  // namespace

void preferences_attach(AppRecord& app) {
  if (!app.options.desktop_preferences) return;
  auto p = std::make_shared<DesktopPreferences>();
  app.preferences = p;
  // The record lives as long as the application, which outlives every signal below.
  DesktopPreferences* raw = p.get();

  GtkSettings* settings = gtk_settings_get_default();
  if (const gchar* env = g_getenv("GTK_THEME"); env && *env) {
    p->desktop.theme = env;
    p->theme_from_environment = true;
  } else if (settings) {
    GCharPtr name;
    g_object_get(settings, "gtk-theme-name", &name, nullptr);
    p->desktop.theme = name ? name.get() : "";
  }
  if (settings) g_signal_connect(settings, "notify::gtk-theme-name", G_CALLBACK(on_theme_name), raw);

  p->interface_settings = settings_with_key("org.gnome.desktop.interface", "color-scheme");
  p->a11y_settings = settings_with_key("org.gnome.desktop.a11y.interface", "high-contrast");
  read_gnome_settings(*p);
  if (p->interface_settings)
    g_signal_connect(p->interface_settings.get(), "changed::color-scheme", G_CALLBACK(on_gnome_setting), raw);
  if (p->a11y_settings)
    g_signal_connect(p->a11y_settings.get(), "changed::high-contrast", G_CALLBACK(on_gnome_setting), raw);
  apply_appearance(*p);

  // The portal's answers come later and win over the rest; the first page is still loading.
  if (GDBusConnection* bus = g_application_get_dbus_connection(G_APPLICATION(app.application.get()))) {
    p->bus = Ref<GDBusConnection>::retain(bus);
    g_dbus_connection_signal_subscribe(
        bus, portal_name, settings_interface, "SettingChanged", portal_path, appearance_namespace,
        G_DBUS_SIGNAL_FLAGS_NONE, on_portal_setting_changed, raw, nullptr);
    for (const char* key : {"color-scheme", "contrast"})
      read_portal_key(std::make_unique<PortalRead>(PortalRead{p, key, true}));
  }
}

}  // namespace gtk

}  // namespace platform
