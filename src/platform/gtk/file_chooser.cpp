// File choosers for a page's file inputs: the desktop's (GtkFileChooserNative), attached to the
// window, with the input's accept list as a filter, several files for "multiple", a folder for
// "webkitdirectory".
//
// WebKitGTK 2.50's file-chooser request carries the accept list's MIME types but not its
// extensions (".pdf,.xml" reaches it as nothing at all), and nothing of "webkitdirectory". Both
// come from the page instead: a script of a world of its own, in every frame, notes the file
// input that a click (the user's, a label's, or the page's own input.click()) is about to open
// and tells the window just before the engine asks for a chooser. The note is taken only when
// its MIME types are the request's; a chooser that no click opened (showPicker()) gets the
// request's MIME types alone. Given a folder, the engine lists the files under it itself (with
// their webkitRelativePath).
//
// GTK 3 asks the desktop's file-chooser portal only when GTK_USE_PORTAL is 1 (or inside Flatpak),
// and then never falls back to its own dialog: a portal that is not there answers "cancelled"
// with no chooser shown. So the switch is set, before GTK starts, only when a running portal
// has a file chooser.
#include <chrono>

#include "core/file_accept.hpp"
#include "platform/gtk/internal.hpp"

namespace platform {
namespace gtk {
namespace {

constexpr const char* world_name = "files";
constexpr const char* handler_name = "fileinput";
constexpr const char* click_script = R"JS((() => {
  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.fileinput;
  if (!handler) return;
  window.addEventListener('click', (event) => {
    const input = event.composedPath()[0];
    if (!(input instanceof HTMLInputElement) || input.type !== 'file') return;
    handler.postMessage((input.webkitdirectory ? '1' : '0') + String(input.accept || ''));
  }, true);
})();)JS";

// How long the note of a click waits for the engine's request (they follow each other at once).
constexpr auto note_lifetime = std::chrono::seconds(3);

bool portal_switch_ours = false;

WindowRecord* record_of(gpointer data) { return static_cast<WindowRecord*>(data); }

void on_file_input(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  WindowRecord* w = record_of(data);
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  if (!jsc_value_is_string(value)) return;
  GCharPtr text(jsc_value_to_string(value));
  const std::string note = text ? text.get() : "";
  if (note.empty()) return;
  w->file_input = FileInputNote{note[0] == '1', note.substr(1), std::chrono::steady_clock::now()};
}

// The click's note, when it belongs to this request.
std::optional<FileInputNote> take_note(WindowRecord& w, WebKitFileChooserRequest* request) {
  std::optional<FileInputNote> note = std::exchange(w.file_input, std::nullopt);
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

struct Choosing {
  Ref<GtkFileChooserNative> chooser;
  Ref<WebKitFileChooserRequest> request;
};

void on_chooser_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  std::unique_ptr<Choosing> choosing(static_cast<Choosing*>(data));
  WebKitFileChooserRequest* request = choosing->request.get();
  if (response != GTK_RESPONSE_ACCEPT) {
    webkit_file_chooser_request_cancel(request);
    return;
  }
  std::vector<std::string> paths;
  GSList* files = gtk_file_chooser_get_files(GTK_FILE_CHOOSER(dialog));
  for (GSList* f = files; f; f = f->next) {
    GCharPtr path(g_file_get_path(G_FILE(f->data)));
    if (path) paths.emplace_back(path.get());
  }
  g_slist_free_full(files, g_object_unref);
  if (paths.empty()) {
    webkit_file_chooser_request_cancel(request);
    return;
  }
  std::vector<const gchar*> list;
  for (const std::string& p : paths) list.push_back(p.c_str());
  list.push_back(nullptr);
  webkit_file_chooser_request_select_files(request, list.data());
}

gboolean on_run_file_chooser(WebKitWebView*, WebKitFileChooserRequest* request, gpointer data) {
  WindowRecord* w = record_of(data);
  const FileChooserTexts& texts = *w->options.file_chooser;
  const std::optional<FileInputNote> note = take_note(*w, request);
  const bool folder = note && note->directory;
  const bool several = !folder && webkit_file_chooser_request_get_select_multiple(request);

  const std::string& title = folder ? texts.choose_folder : several ? texts.choose_files : texts.choose_file;
  auto chooser = Ref<GtkFileChooserNative>::adopt(gtk_file_chooser_native_new(
      title.c_str(), w->window, folder ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN,
      texts.accept.c_str(), texts.cancel.c_str()));
  GtkFileChooser* as_chooser = GTK_FILE_CHOOSER(chooser.get());
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser.get()), TRUE);
  gtk_file_chooser_set_select_multiple(as_chooser, several);
  gtk_file_chooser_set_local_only(as_chooser, TRUE);

  if (!folder) {
    core::AcceptList accept;
    if (note) {
      accept = core::accept_list(note->accept);
    } else {
      for (const gchar* const* m = webkit_file_chooser_request_get_mime_types(request); m && *m; ++m) {
        const core::AcceptList one = core::accept_list(*m);
        accept.mime_types.insert(accept.mime_types.end(), one.mime_types.begin(), one.mime_types.end());
      }
    }
    if (!accept.empty()) {
      GtkFileFilter* page = gtk_file_filter_new();  // floating: the chooser takes it
      gtk_file_filter_set_name(page, texts.page_filter.c_str());
      for (const std::string& e : accept.extensions) gtk_file_filter_add_pattern(page, core::extension_pattern(e).c_str());
      for (const std::string& m : accept.mime_types) gtk_file_filter_add_mime_type(page, m.c_str());
      gtk_file_chooser_add_filter(as_chooser, page);
      GtkFileFilter* all = gtk_file_filter_new();
      gtk_file_filter_set_name(all, texts.all_files.c_str());
      gtk_file_filter_add_pattern(all, "*");
      gtk_file_chooser_add_filter(as_chooser, all);
      gtk_file_chooser_set_filter(as_chooser, page);
    }
  }

  auto* choosing = new Choosing{chooser, Ref<WebKitFileChooserRequest>::retain(request)};
  g_signal_connect(chooser.get(), "response", G_CALLBACK(on_chooser_response), choosing);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser.get()));
  return TRUE;
}

}  // namespace

void file_chooser_attach(WindowRecord& w, WebKitUserContentManager* ucm) {
  if (!w.options.file_chooser) return;
  webkit_user_content_manager_register_script_message_handler_in_world(ucm, handler_name, world_name);
  // The content manager belongs to the view, which keeps the window record alive.
  g_signal_connect(ucm, "script-message-received::fileinput", G_CALLBACK(on_file_input), &w);
  UserScriptPtr script(webkit_user_script_new_for_world(click_script, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                                        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world_name,
                                                        nullptr, nullptr));
  webkit_user_content_manager_add_script(ucm, script.get());
}

void file_chooser_attach_view(WindowRecord& w) {
  if (!w.options.file_chooser) return;
  g_signal_connect(w.view, "run-file-chooser", G_CALLBACK(on_run_file_chooser), &w);
}

void prepare_file_portal() {
  if (g_getenv("GTK_USE_PORTAL")) return;  // the user's own choice
  ErrorOut error;
  auto bus = Ref<GDBusConnection>::adopt(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, error.ptr()));
  if (!bus) return;
  // Only a portal that runs already: starting one here would hold up the start.
  GVariant* owner = g_dbus_connection_call_sync(
      bus.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
      g_variant_new("(s)", "org.freedesktop.portal.Desktop"), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 1000,
      nullptr, nullptr);
  if (!owner) return;
  gboolean running = FALSE;
  g_variant_get(owner, "(b)", &running);
  g_variant_unref(owner);
  if (!running) return;
  GVariant* version = g_dbus_connection_call_sync(
      bus.get(), "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
      "org.freedesktop.DBus.Properties", "Get", g_variant_new("(ss)", "org.freedesktop.portal.FileChooser", "version"),
      G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, 1000, nullptr, nullptr);
  if (!version) return;
  g_variant_unref(version);
  g_debug("file chooser: the desktop's portal");
  // Before the toolkit and the engine start their threads; the bus's worker thread, the only
  // one so far, reads no environment.
  g_setenv("GTK_USE_PORTAL", "1", TRUE);
  portal_switch_ours = true;
}

void forget_portal_switch(GAppLaunchContext* context) {
  if (portal_switch_ours) g_app_launch_context_unsetenv(context, "GTK_USE_PORTAL");
}

}  // namespace gtk
}  // namespace platform
