// The yardstick of the benchmark: the least a WebKitGTK program needs to do what the start of
// orvel-lumatra does. One GTK window with one web view, the same start page and logo served from
// a custom scheme, nothing else (no single-instance guard, no hooks, no persistent data).
//
//   orvel-bare <dir with index.html and logo.svg>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "scheme.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    g_printerr("usage: orvel-bare <dir>\n");
    return 2;
  }
  bench::dir = argv[1];
  gtk_init(&argc, &argv);
  WebKitWebContext* context = webkit_web_context_get_default();
  webkit_web_context_register_uri_scheme(context, "orvel", bench::on_request, nullptr, nullptr);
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
