// File choosers for a page's file inputs: the desktop's (its portal, or GTK's dialog), attached
// to the window, with the input's accept list as a filter, several files for "multiple", a folder for
// "webkitdirectory".
//
// WebKitGTK 2.50's file-chooser request carries the accept list's MIME types but not its
// extensions (".pdf,.xml" reaches it as nothing at all), and nothing of "webkitdirectory". Both
// come from the page instead: a script of a world of its own, in every frame, notes the file
// input that a click (the user's, a label's, or the page's own input.click()) is about to open
// and tells the window just before the engine asks for a chooser. The note is taken only when
// its MIME types are the request's; a chooser that no click opened (showPicker()) gets the
// request's MIME types alone.
//
// A chosen folder is listed here, and the engine is given its files. The engine would list a
// folder itself, but in the page process, whose sandbox does not hold the user's folders: it
// would find nothing there and hand the page the folder as one file. A chosen file needs no
// such access, since the page process keeps only its path and the network process reads it.
// WebKitGTK 2.50's webkit_file_chooser_request_select_files() takes paths alone, so the files
// reach the page without their path below the folder (an empty webkitRelativePath).
//
// The chooser is the desktop's file-chooser portal where one answers, GTK's own dialog
// otherwise. GTK 3's GtkFileChooserNative asks the portal only inside Flatpak or with
// GTK_USE_PORTAL=1, and then never falls back to its dialog (no portal: "cancelled", nothing
// shown); GLib reads the same variable and would take every other service (network monitor,
// opener, notifications) through portals too. So the portal is asked here, and a call that fails
// opens GtkFileChooserNative instead.
#include <algorithm>
#include <chrono>
#include <optional>

#include "core/file_accept.hpp"
#include "platform/gtk/internal.hpp"
#include "scripts.hpp"

#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif
#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/gdkwayland.h>
#endif

namespace platform {
namespace gtk {

// The file input that a click is about to open a chooser for.
struct FileInputNote {
  bool directory = false;  // webkitdirectory
  std::string accept;      // its accept attribute
  std::chrono::steady_clock::time_point time;
};

// A window's file chooser: the note of the latest click on a file input, until a request of the
// engine takes it.
struct FileChooser {
  std::optional<FileInputNote> clicked;
};

namespace {

constexpr const char* world_name = "files";
constexpr const char* handler_name = "fileinput";
// How long the note of a click waits for the engine's request (they follow each other at once).
constexpr auto note_lifetime = std::chrono::seconds(3);

WindowRecord* record_of(gpointer data) { return static_cast<WindowRecord*>(data); }

void on_file_input(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  WindowRecord* w = record_of(data);
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  if (!jsc_value_is_string(value)) return;
  GCharPtr text(jsc_value_to_string(value));
  const std::string note = text ? text.get() : "";
  if (note.empty()) return;
  w->file_chooser->clicked = FileInputNote{note[0] == '1', note.substr(1), std::chrono::steady_clock::now()};
}

// The click's note, when it belongs to this request.
std::optional<FileInputNote> take_note(WindowRecord& w, WebKitFileChooserRequest* request) {
  std::optional<FileInputNote> note = std::exchange(w.file_chooser->clicked, std::nullopt);
  if (!note || std::chrono::steady_clock::now() - note->time > note_lifetime) return std::nullopt;
  std::vector<std::string> requested;
  for (const gchar* const* m = webkit_file_chooser_request_get_mime_types(request); m && *m; ++m) {
    GCharPtr lower(g_ascii_strdown(*m, -1));
    requested.emplace_back(lower.get());
  }
  std::vector<std::string> noted = core::accept_list(note->accept).mime_types;
  std::sort(requested.begin(), requested.end());
  std::sort(noted.begin(), noted.end());
  requested.erase(std::unique(requested.begin(), requested.end()), requested.end());
  if (requested != noted) return std::nullopt;
  return note;
}

// What the page asked for, as either chooser takes it.
struct ChooserSpec {
  std::string title;
  bool folder = false;
  bool several = false;
  core::AcceptList accept;
};

ChooserSpec chooser_spec(WindowRecord& w, WebKitFileChooserRequest* request, const FileChooserTexts& texts) {
  const std::optional<FileInputNote> note = take_note(w, request);
  ChooserSpec spec;
  spec.folder = note && note->directory;
  spec.several = !spec.folder && webkit_file_chooser_request_get_select_multiple(request);
  spec.title = spec.folder ? texts.choose_folder : spec.several ? texts.choose_files : texts.choose_file;
  if (spec.folder) return spec;
  if (note) {
    spec.accept = core::accept_list(note->accept);
  } else {
    for (const gchar* const* m = webkit_file_chooser_request_get_mime_types(request); m && *m; ++m) {
      const core::AcceptList one = core::accept_list(*m);
      spec.accept.mime_types.insert(spec.accept.mime_types.end(), one.mime_types.begin(), one.mime_types.end());
    }
  }
  return spec;
}

// One chooser on its way: the engine's request, answered once, when the user has chosen.
struct Choosing {
  std::weak_ptr<WindowRecord> window;
  Ref<WebKitFileChooserRequest> request;
  FileChooserTexts texts;
  ChooserSpec spec;
  Ref<GDBusConnection> bus;
  guint subscription = 0;  // the portal request's Response
  bool exported = false;   // the window's Wayland handle was exported for the portal
  Ref<GtkFileChooserNative> native;
};

// A Wayland handle is given out for one chooser and taken back when it has answered.
void unexport(Choosing& c) {
#ifdef GDK_WINDOWING_WAYLAND
  if (!c.exported) return;
  c.exported = false;
  if (auto w = c.window.lock(); w && w->window)
    if (GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(w->window))) gdk_wayland_window_unexport_handle(gdk);
#else
  static_cast<void>(c);
#endif
}

// The regular files under a folder, in every subfolder, as the engine's own listing takes them:
// hidden entries are left out, and symbolic links are not followed (they could lead out of the
// folder).
void list_folder(GFile* folder, std::vector<std::string>& files) {
  ErrorOut error;
  auto children = Ref<GFileEnumerator>::adopt(g_file_enumerate_children(
      folder, G_FILE_ATTRIBUTE_STANDARD_NAME "," G_FILE_ATTRIBUTE_STANDARD_TYPE,
      G_FILE_QUERY_INFO_NOFOLLOW_SYMLINKS, nullptr, error.ptr()));
  if (!children) {
    g_debug("file chooser: cannot list a folder (%s)", error.message());
    return;
  }
  std::vector<std::pair<std::string, GFileType>> entries;
  while (GFileInfo* info = g_file_enumerator_next_file(children.get(), nullptr, nullptr)) {
    const char* name = g_file_info_get_name(info);
    if (name && name[0] != '.') entries.emplace_back(name, g_file_info_get_file_type(info));
    g_object_unref(info);
  }
  std::sort(entries.begin(), entries.end());
  for (const auto& [name, type] : entries) {
    auto child = Ref<GFile>::adopt(g_file_get_child(folder, name.c_str()));
    if (type == G_FILE_TYPE_DIRECTORY) {
      list_folder(child.get(), files);
    } else if (type == G_FILE_TYPE_REGULAR) {
      if (GCharPtr path{g_file_get_path(child.get())}) files.emplace_back(path.get());
    }
  }
}

void answer(Choosing& c, std::vector<std::string> paths) {
  if (c.spec.folder && paths.size() == 1) {
    auto folder = Ref<GFile>::adopt(g_file_new_for_path(paths.front().c_str()));
    paths.clear();
    list_folder(folder.get(), paths);
  }
  if (paths.empty()) {
    webkit_file_chooser_request_cancel(c.request.get());
    return;
  }
  std::vector<const gchar*> list;
  list.reserve(paths.size() + 1);
  for (const std::string& p : paths) list.push_back(p.c_str());
  list.push_back(nullptr);
  webkit_file_chooser_request_select_files(c.request.get(), list.data());
}

// ---- The toolkit's chooser (GTK's own dialog outside a sandbox, the portal inside Flatpak) ----

void on_native_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  std::unique_ptr<Choosing> c(static_cast<Choosing*>(data));
  std::vector<std::string> paths;
  if (response == GTK_RESPONSE_ACCEPT) {
    GSList* files = gtk_file_chooser_get_files(GTK_FILE_CHOOSER(dialog));
    for (GSList* f = files; f; f = f->next)
      if (GCharPtr path{g_file_get_path(G_FILE(f->data))}) paths.emplace_back(path.get());
    g_slist_free_full(files, g_object_unref);
  }
  answer(*c, std::move(paths));
}

void open_native(std::unique_ptr<Choosing> c) {
  auto w = c->window.lock();
  if (!w || !w->window) {
    webkit_file_chooser_request_cancel(c->request.get());
    return;
  }
  const FileChooserTexts& texts = c->texts;
  const ChooserSpec& spec = c->spec;
  c->native = Ref<GtkFileChooserNative>::adopt(gtk_file_chooser_native_new(
      spec.title.c_str(), w->window, spec.folder ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN,
      texts.accept.c_str(), texts.cancel.c_str()));
  auto* chooser = GTK_FILE_CHOOSER(c->native.get());
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(c->native.get()), TRUE);
  gtk_file_chooser_set_select_multiple(chooser, spec.several);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  if (!spec.accept.empty()) {
    GtkFileFilter* page = gtk_file_filter_new();  // floating: the chooser takes it
    gtk_file_filter_set_name(page, texts.page_filter.c_str());
    for (const std::string& e : spec.accept.extensions) gtk_file_filter_add_pattern(page, core::extension_pattern(e).c_str());
    for (const std::string& m : spec.accept.mime_types) gtk_file_filter_add_mime_type(page, m.c_str());
    gtk_file_chooser_add_filter(chooser, page);
    GtkFileFilter* all = gtk_file_filter_new();
    gtk_file_filter_set_name(all, texts.all_files.c_str());
    gtk_file_filter_add_pattern(all, "*");
    gtk_file_chooser_add_filter(chooser, all);
    gtk_file_chooser_set_filter(chooser, page);
  }
  GtkNativeDialog* dialog = GTK_NATIVE_DIALOG(c->native.get());
  g_signal_connect(dialog, "response", G_CALLBACK(on_native_response), c.release());
  gtk_native_dialog_show(dialog);
}

// ---- The desktop's file-chooser portal ---------------------------------------------------------
// org.freedesktop.portal.FileChooser.OpenFile: the answer comes as the Response signal of a
// request object whose path follows from our bus name and a token of ours.

GVariant* portal_filter(const std::string& name, const core::AcceptList& accept) {
  GVariantBuilder rules;
  g_variant_builder_init(&rules, G_VARIANT_TYPE("a(us)"));
  for (const std::string& e : accept.extensions)
    g_variant_builder_add(&rules, "(us)", 0u, core::extension_pattern(e).c_str());
  for (const std::string& m : accept.mime_types) g_variant_builder_add(&rules, "(us)", 1u, m.c_str());
  if (accept.empty()) g_variant_builder_add(&rules, "(us)", 0u, "*");
  return g_variant_new("(s@a(us))", name.c_str(), g_variant_builder_end(&rules));
}

void on_portal_response(GDBusConnection* bus, const gchar*, const gchar*, const gchar*, const gchar*,
                        GVariant* parameters, gpointer data) {
  std::unique_ptr<Choosing> c(static_cast<Choosing*>(data));
  g_dbus_connection_signal_unsubscribe(bus, c->subscription);
  unexport(*c);
  std::vector<std::string> paths;
  guint32 response = 2;
  GVariant* results = nullptr;
  if (g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ua{sv})"))) {
    g_variant_get(parameters, "(u@a{sv})", &response, &results);
    const gchar** uris = nullptr;
    if (response == 0 && g_variant_lookup(results, "uris", "^a&s", &uris)) {
      for (const gchar** u = uris; u && *u; ++u) {
        auto file = Ref<GFile>::adopt(g_file_new_for_uri(*u));
        if (GCharPtr path{g_file_get_path(file.get())}) paths.emplace_back(path.get());
      }
      g_free(uris);
    }
    g_variant_unref(results);
  }
  answer(*c, std::move(paths));
}

void on_open_file(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Choosing> c(static_cast<Choosing*>(data));
  ErrorOut error;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, error.ptr());
  if (!reply) {
    // No portal, or one without a file chooser: the toolkit's own.
    g_debug("file chooser: no portal (%s)", error.message());
    g_dbus_connection_signal_unsubscribe(c->bus.get(), c->subscription);
    unexport(*c);
    open_native(std::move(c));
    return;
  }
  g_variant_unref(reply);
  // The Response handler has the record now.
  c.release();  // NOLINT(bugprone-unused-return-value): owned by the signal subscription from here
}

void send_open_file(std::unique_ptr<Choosing> c, const std::string& parent) {
  GDBusConnection* bus = c->bus.get();
  static unsigned counter = 0;
  const std::string token = "orvel" + std::to_string(++counter);
  std::string sender = g_dbus_connection_get_unique_name(bus) ? g_dbus_connection_get_unique_name(bus) + 1 : "";
  std::replace(sender.begin(), sender.end(), '.', '_');
  const std::string handle = "/org/freedesktop/portal/desktop/request/" + sender + "/" + token;

  const FileChooserTexts& texts = c->texts;
  const ChooserSpec& spec = c->spec;
  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
  g_variant_builder_add(&options, "{sv}", "accept_label", g_variant_new_string(texts.accept.c_str()));
  g_variant_builder_add(&options, "{sv}", "modal", g_variant_new_boolean(TRUE));
  g_variant_builder_add(&options, "{sv}", "multiple", g_variant_new_boolean(spec.several));
  g_variant_builder_add(&options, "{sv}", "directory", g_variant_new_boolean(spec.folder));
  if (!spec.accept.empty()) {
    GVariantBuilder filters;
    g_variant_builder_init(&filters, G_VARIANT_TYPE("a(sa(us))"));
    g_variant_builder_add_value(&filters, portal_filter(texts.page_filter, spec.accept));
    g_variant_builder_add_value(&filters, portal_filter(texts.all_files, {}));
    g_variant_builder_add(&options, "{sv}", "filters", g_variant_builder_end(&filters));
    g_variant_builder_add(&options, "{sv}", "current_filter", portal_filter(texts.page_filter, spec.accept));
  }

  Choosing* raw = c.release();
  // Subscribed before the call, so that a quick answer is not missed.
  raw->subscription = g_dbus_connection_signal_subscribe(bus, portal_name, "org.freedesktop.portal.Request",
                                                         "Response", handle.c_str(), nullptr,
                                                         G_DBUS_SIGNAL_FLAGS_NO_MATCH_RULE, on_portal_response, raw,
                                                         nullptr);
  g_dbus_connection_call(bus, portal_name, portal_path, "org.freedesktop.portal.FileChooser", "OpenFile",
                         g_variant_new("(ssa{sv})", parent.c_str(), spec.title.c_str(), &options),
                         G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, on_open_file, raw);
}

#ifdef GDK_WINDOWING_WAYLAND
void on_wayland_handle(GdkWindow*, const char* handle, gpointer data) {
  std::unique_ptr<Choosing> c(static_cast<Choosing*>(data));
  c->exported = true;
  send_open_file(std::move(c), std::string("wayland:") + handle);
}
#endif

// The portal attaches its dialog to the window named by a handle: the X11 window's id, or a
// handle that the Wayland compositor gives out for the window.
void open_portal(std::unique_ptr<Choosing> c, GDBusConnection* bus) {
  auto w = c->window.lock();
  if (!w || !w->window) {
    webkit_file_chooser_request_cancel(c->request.get());
    return;
  }
  c->bus = Ref<GDBusConnection>::retain(bus);
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(w->window));
#ifdef GDK_WINDOWING_X11
  if (gdk && GDK_IS_X11_WINDOW(gdk)) {
    GCharPtr id(g_strdup_printf("x11:%lx", static_cast<unsigned long>(gdk_x11_window_get_xid(gdk))));
    send_open_file(std::move(c), id.get());
    return;
  }
#endif
#ifdef GDK_WINDOWING_WAYLAND
  if (gdk && GDK_IS_WAYLAND_WINDOW(gdk)) {
    Choosing* raw = c.release();
    if (gdk_wayland_window_export_handle(gdk, on_wayland_handle, raw, nullptr)) return;
    c.reset(raw);
  }
#endif
  send_open_file(std::move(c), "");
}

gboolean on_run_file_chooser(WebKitWebView*, WebKitFileChooserRequest* request, gpointer data) {
  WindowRecord* w = record_of(data);
  if (!w->options.file_chooser) return FALSE;
  auto c = std::make_unique<Choosing>();
  c->window = w->self;
  c->request = Ref<WebKitFileChooserRequest>::retain(request);
  c->texts = *w->options.file_chooser;
  c->spec = chooser_spec(*w, request, c->texts);
  auto app = w->app.lock();
  GDBusConnection* bus = app ? g_application_get_dbus_connection(G_APPLICATION(app->application.get())) : nullptr;
  if (bus) open_portal(std::move(c), bus);
  else open_native(std::move(c));
  return TRUE;
}

}  // namespace

void file_chooser_attach(WindowRecord& w, WebKitUserContentManager* ucm) {
  if (!w.options.file_chooser) return;
  w.file_chooser = std::make_shared<FileChooser>();
  webkit_user_content_manager_register_script_message_handler_in_world(ucm, handler_name, world_name);
  // The content manager belongs to the view, which keeps the window record alive.
  g_signal_connect(ucm, "script-message-received::fileinput", G_CALLBACK(on_file_input), &w);
  add_page_script(ucm, scripts::file_chooser, world_name, handler_name, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES);
}

void file_chooser_attach_view(WindowRecord& w) {
  if (!w.options.file_chooser) return;
  g_signal_connect(w.view, "run-file-chooser", G_CALLBACK(on_run_file_chooser), &w);
}

}  // namespace gtk
}  // namespace platform
