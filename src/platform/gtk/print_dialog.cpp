// The system's print dialog for a window's web view: one per window, shown without a loop of
// its own, for the program's print requests, the Ctrl+P key and pages' own window.print().
#include <gtk/gtkunixprint.h>

#include "platform/gtk/internal.hpp"

namespace platform {
namespace gtk {
namespace {

// What a dialog needs when the user has chosen: the operation it prints with and its window.
struct PrintJob {
  Ref<WebKitPrintOperation> operation;
  std::weak_ptr<WindowState> window;
};

PrintJob* job_of(GtkWidget* dialog) {
  return static_cast<PrintJob*>(g_object_get_data(G_OBJECT(dialog), "orvel-print-job"));
}

gboolean release_operation(gpointer operation) {
  g_object_set_data(G_OBJECT(operation), "orvel-printing", nullptr);
  return G_SOURCE_REMOVE;
}

// Released once the engine is done with the signal.
void on_print_finished(WebKitPrintOperation* operation, gpointer) { g_idle_add(release_operation, operation); }

void start_printing(PrintJob& job, GtkPrintUnixDialog* dialog) {
  auto settings = Ref<GtkPrintSettings>::adopt(gtk_print_unix_dialog_get_settings(dialog));
  WebKitPrintOperation* op = job.operation.get();
  webkit_print_operation_set_print_settings(op, settings.get());
  webkit_print_operation_set_page_setup(op, gtk_print_unix_dialog_get_page_setup(dialog));
  // The operation holds a reference of its own until it has finished; its result is ignored.
  g_object_set_data_full(G_OBJECT(op), "orvel-printing", new Ref<WebKitPrintOperation>(job.operation),
                         [](gpointer p) { delete static_cast<Ref<WebKitPrintOperation>*>(p); });
  g_signal_connect(op, "finished", G_CALLBACK(on_print_finished), nullptr);
  // The page's beforeprint and afterprint events fire around this, as for its own print().
  webkit_print_operation_print(op);
}

void on_dialog_response(GtkDialog* dialog, gint response, gpointer) {
  if (response == GTK_RESPONSE_APPLY) return;  // "Preview": the dialog stays
  PrintJob* job = job_of(GTK_WIDGET(dialog));
  if (response == GTK_RESPONSE_OK && job) start_printing(*job, GTK_PRINT_UNIX_DIALOG(dialog));
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

void on_dialog_destroy(GtkWidget* dialog, gpointer) {
  PrintJob* job = job_of(dialog);
  if (auto window = job ? job->window.lock() : nullptr; window && window->print_dialog == dialog)
    window->print_dialog = nullptr;
}

// A page's window.print(). The engine's own answer would run the dialog in a nested loop that
// holds the page until the user chooses; a page that prints again and again would then never
// let go of the window. Here the call returns at once: while the window's dialog is open,
// further calls change nothing.
gboolean on_page_print(WebKitWebView*, WebKitPrintOperation*, gpointer data) {
  WindowState* w = static_cast<WindowState*>(data);
  if (!w->print_dialog) print_dialog_show(*w);
  return TRUE;
}

}  // namespace

void print_dialog_show(WindowState& w) {
  if (!w.view || !w.window) return;
  // One print dialog per window: another request while it is open brings it forward.
  if (w.print_dialog) {
    gtk_window_present(GTK_WINDOW(w.print_dialog));
    return;
  }
  // Several windows may each have their dialog and nothing waits for the user's choice. On
  // "Print" the operation prints with the chosen printer and settings.
  auto operation = Ref<WebKitPrintOperation>::adopt(webkit_print_operation_new(w.view));
  GtkWidget* dialog = gtk_print_unix_dialog_new(nullptr, w.window);
  auto* unix_dialog = GTK_PRINT_UNIX_DIALOG(dialog);
  gtk_print_unix_dialog_set_manual_capabilities(
      unix_dialog, GtkPrintCapabilities(GTK_PRINT_CAPABILITY_NUMBER_UP | GTK_PRINT_CAPABILITY_NUMBER_UP_LAYOUT |
                                        GTK_PRINT_CAPABILITY_PAGE_SET | GTK_PRINT_CAPABILITY_REVERSE |
                                        GTK_PRINT_CAPABILITY_COPIES | GTK_PRINT_CAPABILITY_COLLATE |
                                        GTK_PRINT_CAPABILITY_SCALE));
  gtk_print_unix_dialog_set_embed_page_setup(unix_dialog, TRUE);
  gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), TRUE);

  g_object_set_data_full(G_OBJECT(dialog), "orvel-print-job", new PrintJob{operation, w.self},
                         [](gpointer p) { delete static_cast<PrintJob*>(p); });
  g_signal_connect(dialog, "response", G_CALLBACK(on_dialog_response), nullptr);
  g_signal_connect(dialog, "destroy", G_CALLBACK(on_dialog_destroy), nullptr);
  w.print_dialog = dialog;
  gtk_widget_show(dialog);
}

void print_dialog_attach(WindowState& w) { g_signal_connect(w.view, "print", G_CALLBACK(on_page_print), &w); }

}  // namespace gtk
}  // namespace platform
