// What the clipboard holds, for a page's paste event, as a browser gives it.
//
// WebKitGTK 2.50 gives a page's paste event an empty clipboardData.types, even for text (whose
// getData("text/plain") works), and neither items nor files: a pasted image never reaches a
// handler as a file. So the program's world (top frame only) stops the engine's paste event
// (from Ctrl+V and from the context menu's "Paste" alike) before the page sees it, cancelling
// the engine's default paste, and asks for the clipboard here. The page's element then gets its
// paste event with a DataTransfer of what is there: text/plain, text/html, an image as the file
// "image.png" (the clipboard's PNG as it is, any other image converted), and files copied in a
// file manager (x-special/gnome-copied-files, or text/uri-list of local files) as those files,
// given through the program's own file input as dropped files are (platform/gtk/drop.cpp).
// Unless the page cancels it, the engine's own paste then runs as it would have, its paste event
// stopped in the program's world.
#include <nlohmann/json.hpp>

#include "platform/gtk/internal.hpp"
#include "scripts.hpp"

namespace platform::gtk {

namespace {

constexpr const char* copied_files_target = "x-special/gnome-copied-files";

// One paste on its way: what the clipboard has given so far.
struct Pasting {
  std::weak_ptr<WindowRecord> window;
  int waiting = 1;  // answers still to come (the targets' own, then each content's)
  std::optional<std::string> text;
  std::optional<std::string> html;
  std::optional<std::string> png;
  std::vector<std::string> paths;
};

void deliver(Pasting* p);

void answered(Pasting* p) {
  if (--p->waiting == 0) deliver(p);
}

void deliver(Pasting* raw) {
  std::unique_ptr<Pasting> p(raw);
  auto w = p->window.lock();
  if (!w || !w->view) return;
  nlohmann::json c = nlohmann::json::object();
  const Pasting& got = *p;
  if (got.text) c["text"] = *got.text;
  if (got.html) c["html"] = *got.html;
  if (const std::optional<std::string>& png = got.png) {
    GCharPtr base64(g_base64_encode(reinterpret_cast<const guchar*>(png->data()), png->size()));
    c["png"] = base64.get();
  }
  if (!p->paths.empty()) {
    c["files"] = nlohmann::json::parse(describe_files(p->paths));
    grant_files(*w, std::move(p->paths));
  }
  // Invalid UTF-8 in the clipboard's text is replaced rather than refused.
  const std::string script = "window.__transfer.paste(" + c.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + ")";
  webkit_web_view_evaluate_javascript(w->view, script.c_str(), -1, transfer_world, nullptr, nullptr, nullptr, nullptr);
}

std::string contents_of(GtkSelectionData* data) {
  const gint length = gtk_selection_data_get_length(data);
  const guchar* bytes = gtk_selection_data_get_data(data);
  return length > 0 && bytes ? std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length))
                             : std::string();
}

void on_text(GtkClipboard*, const gchar* text, gpointer data) {
  auto* p = static_cast<Pasting*>(data);
  if (text) p->text = text;
  answered(p);
}

void on_html(GtkClipboard*, GtkSelectionData* data, gpointer user) {
  auto* p = static_cast<Pasting*>(user);
  if (gtk_selection_data_get_length(data) >= 0) {
    std::string html = contents_of(data);
    // Some programs offer their HTML as UTF-16 behind a byte-order mark.
    if (html.size() >= 2 && static_cast<unsigned char>(html[0]) == 0xFF && static_cast<unsigned char>(html[1]) == 0xFE) {
      GCharPtr utf8(g_convert(html.data() + 2, static_cast<gssize>(html.size() - 2), "UTF-8", "UTF-16LE", nullptr, nullptr, nullptr));
      html = utf8 ? utf8.get() : "";
    }
    p->html = std::move(html);
  }
  answered(p);
}

void on_png(GtkClipboard*, GtkSelectionData* data, gpointer user) {
  auto* p = static_cast<Pasting*>(user);
  if (gtk_selection_data_get_length(data) > 0) p->png = contents_of(data);
  answered(p);
}

void on_image(GtkClipboard*, GdkPixbuf* pixbuf, gpointer data) {
  auto* p = static_cast<Pasting*>(data);
  gchar* buffer = nullptr;
  gsize size = 0;
  if (pixbuf && gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "png", nullptr, nullptr)) {
    p->png = std::string(buffer, size);
    g_free(buffer);
  }
  answered(p);
}

// "copy" or "cut", then one address a line.
void on_copied_files(GtkClipboard*, GtkSelectionData* data, gpointer user) {
  auto* p = static_cast<Pasting*>(user);
  StrvPtr lines(g_strsplit(contents_of(data).c_str(), "\n", -1));
  std::vector<std::string> uris;
  for (gchar** l = lines.get(); l && *l; ++l)
    if (l != lines.get() && **l) uris.emplace_back(g_strstrip(*l));
  p->paths = local_files(uris);
  answered(p);
}

void on_uri_list(GtkClipboard*, GtkSelectionData* data, gpointer user) {
  auto* p = static_cast<Pasting*>(user);
  StrvPtr uris(gtk_selection_data_get_uris(data));
  std::vector<std::string> list;
  for (gchar** u = uris.get(); u && *u; ++u) list.emplace_back(*u);
  p->paths = local_files(list);
  answered(p);
}

bool offers(GdkAtom* targets, gint n, const char* name) {
  const GdkAtom atom = gdk_atom_intern(name, FALSE);
  for (gint i = 0; i < n; ++i)
    if (targets[i] == atom) return true;
  return false;
}

void on_targets(GtkClipboard* clipboard, GdkAtom* targets, gint n, gpointer data) {
  auto* p = static_cast<Pasting*>(data);
  const auto ask = [&](const char* target, GtkClipboardReceivedFunc f) {
    ++p->waiting;
    gtk_clipboard_request_contents(clipboard, gdk_atom_intern(target, FALSE), f, p);
  };
  if (targets && n > 0) {
    if (gtk_targets_include_text(targets, n)) {
      ++p->waiting;
      gtk_clipboard_request_text(clipboard, on_text, p);
    }
    if (offers(targets, n, "text/html")) ask("text/html", on_html);
    if (offers(targets, n, "image/png")) {
      ask("image/png", on_png);
    } else if (gtk_targets_include_image(targets, n, FALSE)) {
      ++p->waiting;
      gtk_clipboard_request_image(clipboard, on_image, p);
    }
    if (offers(targets, n, copied_files_target)) ask(copied_files_target, on_copied_files);
    else if (offers(targets, n, "text/uri-list")) ask("text/uri-list", on_uri_list);
  }
  answered(p);
}

void on_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  auto* weak = static_cast<std::weak_ptr<WindowRecord>*>(data);
  auto w = weak->lock();
  if (!w || !w->view) return;
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  if (!jsc_value_is_string(value)) return;
  GCharPtr text(jsc_value_to_string(value));
  const std::string message = text ? text.get() : "";
  if (message == "paste") {
    auto* p = new Pasting{};
    p->window = w->self;
    GtkClipboard* clipboard = gtk_widget_get_clipboard(GTK_WIDGET(w->view), GDK_SELECTION_CLIPBOARD);
    gtk_clipboard_request_targets(clipboard, on_targets, p);
  } else if (message == "paste-default") {
    webkit_web_view_execute_editing_command(w->view, WEBKIT_EDITING_COMMAND_PASTE);
    // After the paste: a paste that the engine found nothing to do for leaves nothing to stop.
    webkit_web_view_evaluate_javascript(w->view, "window.__transfer.pasted()", -1, transfer_world, nullptr, nullptr,
                                        nullptr, nullptr);
  }
}

}  // namespace

void paste_attach(WindowRecord& w, WebKitUserContentManager* ucm) {
  add_page_script(ucm, scripts::paste, transfer_world, transfer_handler, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME);
  g_signal_connect_data(ucm, "script-message-received::transfer", G_CALLBACK(on_message),
                        new std::weak_ptr<WindowRecord>(w.self),
                        [](gpointer p, GClosure*) { delete static_cast<std::weak_ptr<WindowRecord>*>(p); },
                        GConnectFlags(0));
}

}  // namespace platform::gtk
