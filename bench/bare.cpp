// The yardstick of the benchmark: the least a WebKitGTK program needs to do what the start of
// orvel-lumatra does. One GTK window with one web view, the same start page and logo served from
// a custom scheme, nothing else (no single-instance guard, no hooks, no persistent data).
//
//   orvel-bare <dir with index.html and logo.svg>
#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <string>

namespace {

std::string dir;

void on_request(WebKitURISchemeRequest* request, gpointer) {
  const gchar* path = webkit_uri_scheme_request_get_path(request);
  std::string name = (path && *path && std::string(path) != "/") ? path : "/index.html";
  gchar* contents = nullptr;
  gsize length = 0;
  const std::string file = dir + name;
  if (!g_file_get_contents(file.c_str(), &contents, &length, nullptr)) {
    g_file_get_contents((dir + "/index.html").c_str(), &contents, &length, nullptr);
    name = "/index.html";
  }
  GInputStream* stream = g_memory_input_stream_new_from_data(contents, static_cast<gssize>(length), g_free);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(length));
  webkit_uri_scheme_response_set_content_type(response, g_str_has_suffix(name.c_str(), ".svg") ? "image/svg+xml" : "text/html");
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Access-Control-Allow-Origin", "orvel://localhost");
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    g_printerr("usage: orvel-bare <dir>\n");
    return 2;
  }
  dir = argv[1];
  gtk_init(&argc, &argv);
  WebKitWebContext* context = webkit_web_context_get_default();
  webkit_web_context_register_uri_scheme(context, "orvel", on_request, nullptr, nullptr);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Orvel Lumatra");
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 820);
  gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
  GtkWidget* view = webkit_web_view_new_with_context(context);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "orvel://localhost/index.html");
  gtk_main();
  return 0;
}
