// Files dragged from other programs onto a page, as a browser gives them to the page's drag
// events.
//
// WebKitGTK 2.50 withholds dropped files from a page's DataTransfer (files and items are empty,
// getData("text/uri-list") is ""): a page could otherwise write text/uri-list = file:///etc/passwd
// into its own drag, drop it onto itself and read the file. The engine hands dropped files only
// to a file input, and a file input whose chooser it asks for takes whatever paths the chooser
// answers. So here:
//
// - The toolkit side tells a drag from another program (no source widget in this process) from
//   one that a page started (the engine's own widget is its source). Only the first is trusted.
//   The engine asks for the drag's text/uri-list when it enters the view; the same answer is read
//   here on its way, and the page's world of the program learns the files' names and types.
// - While such a drag is over the page, the program's world (top frame only) stops the engine's
//   dragenter/dragover/dragleave/drop on their way to the page and sends the page's element its
//   own in their place, with a DataTransfer holding the files (during the drag, as empty files of
//   their names and types: the bytes are given at the drop). Whether the page's dragover takes
//   the drag (preventDefault) is handed back to the engine's event, so the pointer shows it and a
//   drop that the page does not take does not happen (no navigation to the file either).
// - On the drop, the paths are granted to the window for one chooser; the program's world clicks
//   a file input of its own, outside the document (a script that the program runs in a page
//   counts as the user's gesture, which a chooser needs), whose chooser is answered here with
//   those paths; the page's element gets its drop with the input's files. They are the engine's own
//   files by path (the page process keeps the path, the network process reads the bytes), so a
//   file of any size is never read here.
//
// Pages cannot reach the program's world, so no page can make its own drag carry a file.
// Frames are left to the engine: a drag over a frame is its document's, with the types and no
// file, and no file input there takes one (see the guard below).
#include <chrono>
#include <optional>
#include <cstdint>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/gtk/internal.hpp"
#include "scripts.hpp"

namespace platform::gtk {

// Files that the user gave a window's page (dropped or pasted), for the one chooser that the
// program's own file input asks for next.
struct GrantedFiles {
  std::vector<std::string> paths;
  std::chrono::steady_clock::time_point time;
};

// A drag of another program's files over a window's view: its context (only compared) and the
// regular files it names.
struct OutsideDrag {
  const void* context = nullptr;
  std::vector<std::string> paths;
};

struct Transfer {
  OutsideDrag drag;
  std::optional<GrantedFiles> granted;
};

namespace {

constexpr auto grant_lifetime = std::chrono::seconds(5);

WindowRecord* record_of(gpointer data) { return static_cast<WindowRecord*>(data); }

// The drag comes from another program: GTK knows no source widget of this process.
bool from_outside(GdkDragContext* context) { return gtk_drag_get_source_widget(context) == nullptr; }

void on_drag_data_received(GtkWidget*, GdkDragContext* context, gint, gint, GtkSelectionData* data, guint, guint,
                           gpointer user) {
  WindowRecord* w = record_of(user);
  if (!from_outside(context)) return;
  if (gtk_selection_data_get_target(data) != gdk_atom_intern_static_string("text/uri-list")) return;
  StrvPtr uris(gtk_selection_data_get_uris(data));
  std::vector<std::string> list;
  for (gchar** u = uris.get(); u && *u; ++u) list.emplace_back(*u);
  std::vector<std::string> paths = local_files(list);
  const bool same = w->transfer->drag.context == context && w->transfer->drag.paths == paths;
  w->transfer->drag.context = context;
  w->transfer->drag.paths = std::move(paths);
  if (same || w->transfer->drag.paths.empty()) return;
  // Evaluated before the engine passes the drag on to the page: both travel in order.
  const std::string script = "window.__transfer.dragging(" + describe_files(w->transfer->drag.paths) + ")";
  webkit_web_view_evaluate_javascript(w->view, script.c_str(), -1, transfer_world, nullptr, nullptr, nullptr, nullptr);
}

void on_drag_leave(GtkWidget*, GdkDragContext* context, guint, gpointer user) {
  // GTK leaves before every drop too; the drop comes at once, in the same turn of the loop.
  std::weak_ptr<WindowRecord> weak = record_of(user)->self;
  later([weak, context] {
    auto w = weak.lock();
    if (!w || !w->view || w->transfer->drag.context != context) return;
    w->transfer->drag = {};
    webkit_web_view_evaluate_javascript(w->view, "window.__transfer.left()", -1, transfer_world, nullptr, nullptr,
                                        nullptr, nullptr);
  });
}

void on_drop_answered(GObject* view, GAsyncResult* result, gpointer data) {
  std::unique_ptr<std::weak_ptr<WindowRecord>> weak(static_cast<std::weak_ptr<WindowRecord>*>(data));
  JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, nullptr);
  const bool taken = value && jsc_value_is_boolean(value) && jsc_value_to_boolean(value);
  if (value) g_object_unref(value);
  if (auto w = weak->lock(); w && !taken) w->transfer->granted.reset();
}

gboolean on_drag_drop(GtkWidget*, GdkDragContext* context, gint, gint, guint, gpointer user) {
  WindowRecord* w = record_of(user);
  if (!from_outside(context) || w->transfer->drag.context != context || w->transfer->drag.paths.empty()) return FALSE;
  grant_files(*w, std::exchange(w->transfer->drag.paths, {}));
  webkit_web_view_evaluate_javascript(w->view, "window.__transfer.drop()", -1, transfer_world, nullptr, nullptr,
                                      on_drop_answered, new std::weak_ptr<WindowRecord>(w->self));
  w->transfer->drag = {};
  return FALSE;  // the engine carries the drop to the page, where the program's world takes it
}

// A chooser that the program's own input asked for, right after the window was given files.
gboolean on_run_file_chooser(WebKitWebView*, WebKitFileChooserRequest* request, gpointer user) {
  WindowRecord* w = record_of(user);
  std::optional<GrantedFiles> granted = std::exchange(w->transfer->granted, std::nullopt);
  if (!granted || std::chrono::steady_clock::now() - granted->time > grant_lifetime) return FALSE;
  std::vector<const gchar*> list;
  for (const std::string& p : granted->paths) list.push_back(p.c_str());
  list.push_back(nullptr);
  webkit_file_chooser_request_select_files(request, list.data());
  return TRUE;
}

}  // namespace

std::vector<std::string> local_files(const std::vector<std::string>& uris) {
  std::vector<std::string> paths;
  for (const std::string& u : uris) {
    auto file = Ref<GFile>::adopt(g_file_new_for_uri(u.c_str()));
    GCharPtr path(g_file_get_path(file.get()));
    if (path && g_file_test(path.get(), G_FILE_TEST_IS_REGULAR)) paths.emplace_back(path.get());
  }
  return paths;
}

std::string describe_files(const std::vector<std::string>& paths) {
  nlohmann::json list = nlohmann::json::array();
  for (const std::string& path : paths) {
    auto file = Ref<GFile>::adopt(g_file_new_for_path(path.c_str()));
    auto info = Ref<GFileInfo>::adopt(g_file_query_info(
        file.get(), G_FILE_ATTRIBUTE_TIME_MODIFIED "," G_FILE_ATTRIBUTE_TIME_MODIFIED_USEC,
        G_FILE_QUERY_INFO_NONE, nullptr, nullptr));
    GCharPtr name(g_path_get_basename(path.c_str()));
    // The type follows the name, as a browser's does; empty where none is known.
    GCharPtr content_type(g_content_type_guess(name.get(), nullptr, 0, nullptr));
    GCharPtr mime(content_type ? g_content_type_get_mime_type(content_type.get()) : nullptr);
    std::string type;
    if (mime && std::string_view(mime.get()) != "application/octet-stream") type = mime.get();
    std::uint64_t modified = 0;
    if (info) {
      modified = g_file_info_get_attribute_uint64(info.get(), G_FILE_ATTRIBUTE_TIME_MODIFIED) * 1000 +
                 g_file_info_get_attribute_uint32(info.get(), G_FILE_ATTRIBUTE_TIME_MODIFIED_USEC) / 1000;
    }
    list.push_back({{"name", name.get()}, {"type", type}, {"modified", modified}});
  }
  return list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void grant_files(WindowRecord& w, std::vector<std::string> paths) {
  w.transfer->granted = GrantedFiles{std::move(paths), std::chrono::steady_clock::now()};
}

void transfer_attach(WindowRecord& w, WebKitUserContentManager* ucm) {
  if (!w.options.files_from_desktop) return;
  w.transfer = std::make_shared<Transfer>();
  webkit_user_content_manager_register_script_message_handler_in_world(ucm, transfer_handler, transfer_world);
  add_page_script(ucm, scripts::drop, transfer_world, transfer_handler, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME);
  add_page_script(ucm, scripts::drop_file_input_guard, transfer_world, nullptr, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES);
  paste_attach(w, ucm);
}

void transfer_attach_view(WindowRecord& w) {
  if (!w.options.files_from_desktop) return;
  // Before the engine's own handlers (class handlers run last), which they leave to run.
  g_signal_connect(w.view, "drag-data-received", G_CALLBACK(on_drag_data_received), &w);
  g_signal_connect(w.view, "drag-leave", G_CALLBACK(on_drag_leave), &w);
  g_signal_connect(w.view, "drag-drop", G_CALLBACK(on_drag_drop), &w);
  g_signal_connect(w.view, "run-file-chooser", G_CALLBACK(on_run_file_chooser), &w);
}

}  // namespace platform::gtk
