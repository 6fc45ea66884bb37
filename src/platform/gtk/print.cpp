// Printing a window's web view through the system's print dialog.
//
// The dialog is shown without a loop of its own, so that several print windows can each have
// theirs and nothing waits for the user's choice. On "Print" the engine's print operation prints
// with the chosen printer and settings; its result is ignored.
#include <gtk/gtkunixprint.h>

#include <algorithm>

#include "platform/gtk/internal.hpp"

namespace platform {
namespace gtk {
namespace {

PrintJob* job_of(gpointer data) { return static_cast<PrintJob*>(data); }

// The window no longer has this job's dialog open.
void forget_dialog(PrintJob* job) {
  job->dialog = nullptr;
  if (auto w = job->window.lock(); w && w->print_job == job) w->print_job = nullptr;
}

// Drops the job (and with it the print operation) from the application.
void end_job(PrintJob* job) {
  forget_dialog(job);
  if (auto app = job->app.lock())
    std::erase_if(app->print_jobs, [job](const std::unique_ptr<PrintJob>& j) { return j.get() == job; });
}

gboolean on_release_job(gpointer data) {
  end_job(job_of(data));
  return G_SOURCE_REMOVE;
}

// Released from an idle callback: the engine is still inside its own signal here.
void on_print_finished(WebKitPrintOperation*, gpointer data) { g_idle_add(on_release_job, data); }

void start_printing(PrintJob* job, GtkPrintUnixDialog* dialog) {
  WebKitPrintOperation* operation = job->operation.get();
  auto settings = Ref<GtkPrintSettings>::adopt(gtk_print_unix_dialog_get_settings(dialog));
  webkit_print_operation_set_print_settings(operation, settings.get());
  webkit_print_operation_set_page_setup(operation, gtk_print_unix_dialog_get_page_setup(dialog));
  job->printing = true;
  g_signal_connect(operation, "finished", G_CALLBACK(on_print_finished), job);
  webkit_print_operation_print(operation);
}

void on_print_response(GtkDialog* dialog, gint response, gpointer data) {
  if (response == GTK_RESPONSE_APPLY) return;  // "Preview": the dialog stays
  if (response == GTK_RESPONSE_OK) start_printing(job_of(data), GTK_PRINT_UNIX_DIALOG(dialog));
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

// The dialog is gone: answered, closed, or destroyed with its window.
void on_print_dialog_destroy(GtkWidget*, gpointer data) {
  PrintJob* job = job_of(data);
  if (job->printing)
    forget_dialog(job);
  else
    end_job(job);
}

// A page's window.print(). The engine's own answer would run the dialog in a nested loop that
// holds the page until the user chooses, so a page that prints again and again would never let
// go of the window. Here the call returns at once, and while the window's dialog is open further
// calls change nothing. The page's beforeprint and afterprint events fire when "Print" is
// chosen, around the engine's print operation, as they do for the engine's own dialog.
gboolean on_page_print(WebKitWebView*, WebKitPrintOperation*, gpointer data) {
  WindowRecord* w = static_cast<WindowRecord*>(data);
  if (!w->print_job) print_dialog_show(*w);
  return TRUE;
}

}  // namespace

void print_dialog_attach(WindowRecord& w) { g_signal_connect(w.view, "print", G_CALLBACK(on_page_print), &w); }

void print_dialog_show(WindowRecord& w) {
  if (!w.view || !w.window) return;
  auto app = w.app.lock();
  if (!app) return;
  // One print dialog per window: another request while it is open brings it forward.
  if (w.print_job) {
    gtk_window_present(GTK_WINDOW(w.print_job->dialog));
    return;
  }

  auto job = std::make_unique<PrintJob>();
  job->app = app;
  job->window = w.self;
  job->operation = Ref<WebKitPrintOperation>::adopt(webkit_print_operation_new(w.view));
  GtkWidget* dialog = gtk_print_unix_dialog_new(nullptr, w.window);
  auto* unix_dialog = GTK_PRINT_UNIX_DIALOG(dialog);
  gtk_print_unix_dialog_set_manual_capabilities(
      unix_dialog, GtkPrintCapabilities(GTK_PRINT_CAPABILITY_NUMBER_UP | GTK_PRINT_CAPABILITY_NUMBER_UP_LAYOUT |
                                        GTK_PRINT_CAPABILITY_PAGE_SET | GTK_PRINT_CAPABILITY_REVERSE |
                                        GTK_PRINT_CAPABILITY_COPIES | GTK_PRINT_CAPABILITY_COLLATE |
                                        GTK_PRINT_CAPABILITY_SCALE));
  gtk_print_unix_dialog_set_embed_page_setup(unix_dialog, TRUE);
  gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), TRUE);
  g_signal_connect(dialog, "response", G_CALLBACK(on_print_response), job.get());
  g_signal_connect(dialog, "destroy", G_CALLBACK(on_print_dialog_destroy), job.get());

  job->dialog = dialog;
  w.print_job = job.get();
  app->print_jobs.push_back(std::move(job));
  gtk_widget_show(dialog);
}

}  // namespace gtk

void Window::print() {
  if (auto w = record_.lock()) gtk::print_dialog_show(*w);
}

}  // namespace platform
