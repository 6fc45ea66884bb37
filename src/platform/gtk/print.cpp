// Printing a window's web view through the system's print dialog.
//
// The dialog is shown without a loop of its own, so that several print windows can each have
// theirs and nothing waits for the user's choice. On "Print" the engine's print operation prints
// with the chosen printer and settings; its result is ignored.
//
// A PDF document is shown by the engine's own viewer (WebKitGTK 2.50: a script viewer in a frame
// of the view), and the print operation prints what the view paints, which is the viewer's
// toolbar over an empty page. So a window that shows a PDF prints the document itself: its bytes
// (the view's main resource) go to the chosen printer as a print job of their own, through an
// anonymous memory file. The viewer's own print button ends in the view's "print" signal, as a
// page's window.print() does.
#include <sys/mman.h>
#include <cerrno>
#include <unistd.h>

#include <algorithm>

#include "core/shown_document.hpp"

#include "platform/gtk/internal.hpp"

namespace platform {
namespace gtk {

// One print request of a window: the system's print dialog while it is open, then the engine's
// print operation until it has finished.
struct PrintJob {
  std::weak_ptr<AppRecord> app;
  std::weak_ptr<WindowRecord> window;
  gtk::Ref<WebKitPrintOperation> operation;
  GtkWidget* dialog = nullptr;  // a toplevel, owned by GTK; set while it is shown
  bool printing = false;        // "Print" was chosen: the job lasts until the operation finishes

  // A PDF document shown by the engine's viewer goes to the printer as it is, in place of the
  // print operation: its bytes (once read from the view), and what the dialog chose.
  std::uint64_t id = 0;
  bool pdf = false;
  std::string pdf_title;
  gtk::Owned<GBytes, g_bytes_unref> pdf_data;
  bool pdf_unreadable = false;
  gtk::Ref<GtkPrinter> printer;
  gtk::Ref<GtkPrintSettings> settings;
  gtk::Ref<GtkPageSetup> page_setup;
};

// The application's print requests. A window has at most one whose dialog is open.
struct PrintJobs {
  std::vector<std::unique_ptr<PrintJob>> jobs;
  std::uint64_t started = 0;
};

namespace {

PrintJob* job_of(gpointer data) { return static_cast<PrintJob*>(data); }

// The window no longer has this job's dialog open.
void forget_dialog(PrintJob* job) { job->dialog = nullptr; }

// The job whose print dialog the window has open.
PrintJob* open_job(const WindowRecord& w) {
  auto app = w.app.lock();
  if (!app || !app->print_jobs) return nullptr;
  for (const auto& j : app->print_jobs->jobs)
    if (j->dialog && j->window.lock().get() == &w) return j.get();
  return nullptr;
}

// Drops the job (and with it the print operation) from the application.
void end_job(PrintJob* job) {
  forget_dialog(job);
  if (auto app = job->app.lock(); app && app->print_jobs)
    std::erase_if(app->print_jobs->jobs, [job](const std::unique_ptr<PrintJob>& j) { return j.get() == job; });
}

gboolean on_release_job(gpointer data) {
  end_job(job_of(data));
  return G_SOURCE_REMOVE;
}

// Released from an idle callback: the engine is still inside its own signal here.
void on_print_finished(WebKitPrintOperation*, gpointer data) { g_idle_add(on_release_job, data); }

// ---- PDF documents ---------------------------------------------------------------------------

bool shows_pdf(WebKitWebView* view) {
  WebKitWebResource* resource = webkit_web_view_get_main_resource(view);
  WebKitURIResponse* response = resource ? webkit_web_resource_get_response(resource) : nullptr;
  const gchar* type = response ? webkit_uri_response_get_mime_type(response) : nullptr;
  return type && g_ascii_strcasecmp(type, "application/pdf") == 0;
}

// Callbacks that may outlive their job find it by number.
struct JobRef {
  std::weak_ptr<AppRecord> app;
  std::uint64_t id;
  PrintJob* get() const {
    auto a = app.lock();
    if (!a || !a->print_jobs) return nullptr;
    for (const auto& j : a->print_jobs->jobs)
      if (j->id == id) return j.get();
    return nullptr;
  }
};

struct SentJob {
  JobRef job;
  int fd;
};

void on_pdf_sent(GtkPrintJob*, gpointer data, const GError*) {
  auto* sent = static_cast<SentJob*>(data);
  close(sent->fd);
  // Let go of the job once GTK is out of its own callback.
  later([job = sent->job] {
    if (PrintJob* j = job.get()) end_job(j);
  });
}

// Nothing to print after all: the job ends, with its dialog when that is still open.
void drop_pdf(PrintJob* job) {
  job->printing = false;
  if (!job->dialog) end_job(job);
}

// The document's bytes to the chosen printer, once both are there. A document that could not be
// read prints nothing.
void send_pdf(PrintJob* job) {
  if (!job->printing || !job->printer || (!job->pdf_data && !job->pdf_unreadable)) return;
  if (job->pdf_unreadable) {
    drop_pdf(job);
    return;
  }
  gsize size = 0;
  const auto* bytes = static_cast<const char*>(g_bytes_get_data(job->pdf_data.get(), &size));
  const int fd = memfd_create("document.pdf", MFD_CLOEXEC);
  bool written = fd >= 0;
  for (gsize done = 0; written && done < size;) {
    const ssize_t n = write(fd, bytes + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    written = n > 0;
    if (written) done += static_cast<gsize>(n);
  }
  auto print = Ref<GtkPrintJob>::adopt(gtk_print_job_new(job->pdf_title.c_str(), job->printer.get(),
                                                         job->settings.get(), job->page_setup.get()));
  ErrorOut error;
  if (!written || lseek(fd, 0, SEEK_SET) != 0 || !gtk_print_job_set_source_fd(print.get(), fd, error.ptr())) {
    if (fd >= 0) close(fd);
    drop_pdf(job);
    return;
  }
  // The job holds its own reference until it has been sent.
  gtk_print_job_send(print.get(), on_pdf_sent, new SentJob{JobRef{job->app, job->id}, fd},
                     [](gpointer p) { delete static_cast<SentJob*>(p); });
}

void on_pdf_data(GObject* resource, GAsyncResult* result, gpointer data) {
  std::unique_ptr<JobRef> ref(static_cast<JobRef*>(data));
  gsize size = 0;
  ErrorOut error;
  guchar* bytes = webkit_web_resource_get_data_finish(WEBKIT_WEB_RESOURCE(resource), result, &size, error.ptr());
  PrintJob* job = ref->get();
  if (!job) {
    g_free(bytes);
    return;
  }
  if (bytes)
    job->pdf_data.reset(g_bytes_new_take(bytes, size));
  else
    job->pdf_unreadable = true;
  send_pdf(job);
}

void start_pdf_printing(PrintJob* job, GtkPrintUnixDialog* dialog) {
  GtkPrinter* printer = gtk_print_unix_dialog_get_selected_printer(dialog);
  if (!printer || !gtk_printer_accepts_pdf(printer)) return;  // nothing it could print
  job->printer = Ref<GtkPrinter>::retain(printer);
  job->settings = Ref<GtkPrintSettings>::adopt(gtk_print_unix_dialog_get_settings(dialog));
  job->page_setup = Ref<GtkPageSetup>::retain(gtk_print_unix_dialog_get_page_setup(dialog));
  job->printing = true;
  send_pdf(job);
}

void start_printing(PrintJob* job, GtkPrintUnixDialog* dialog) {
  if (job->pdf) {
    start_pdf_printing(job, dialog);
    return;
  }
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
  if (!open_job(*w)) print_dialog_show(*w);
  return TRUE;
}

}  // namespace

void print_dialog_attach(WindowRecord& w) { g_signal_connect(w.view, "print", G_CALLBACK(on_page_print), &w); }

void print_dialog_show(WindowRecord& w) {
  if (!w.view || !w.window) return;
  auto app = w.app.lock();
  if (!app) return;
  // One print dialog per window: another request while it is open brings it forward.
  if (PrintJob* open = open_job(w)) {
    gtk_window_present(GTK_WINDOW(open->dialog));
    return;
  }
  if (!app->print_jobs) app->print_jobs = std::make_shared<PrintJobs>();

  auto job = std::make_unique<PrintJob>();
  job->app = app;
  job->window = w.self;
  job->id = ++app->print_jobs->started;
  job->pdf = shows_pdf(w.view);
  GtkWidget* dialog = gtk_print_unix_dialog_new(nullptr, w.window);
  auto* unix_dialog = GTK_PRINT_UNIX_DIALOG(dialog);
  if (job->pdf) {
    // The printing system lays the document's pages out itself (copies, page ranges, pages per
    // sheet); the dialog offers what the chosen printer can do.
    WebKitWebResource* resource = webkit_web_view_get_main_resource(w.view);
    WebKitURIResponse* response = webkit_web_resource_get_response(resource);
    const gchar* suggested = response ? webkit_uri_response_get_suggested_filename(response) : nullptr;
    const gchar* uri = webkit_web_resource_get_uri(resource);
    job->pdf_title = core::shown_document_name(suggested ? suggested : "", uri ? uri : "");
    webkit_web_resource_get_data(resource, nullptr, on_pdf_data, new JobRef{app, job->id});
  } else {
    job->operation = Ref<WebKitPrintOperation>::adopt(webkit_print_operation_new(w.view));
    gtk_print_unix_dialog_set_manual_capabilities(
        unix_dialog, GtkPrintCapabilities(GTK_PRINT_CAPABILITY_NUMBER_UP | GTK_PRINT_CAPABILITY_NUMBER_UP_LAYOUT |
                                          GTK_PRINT_CAPABILITY_PAGE_SET | GTK_PRINT_CAPABILITY_REVERSE |
                                          GTK_PRINT_CAPABILITY_COPIES | GTK_PRINT_CAPABILITY_COLLATE |
                                          GTK_PRINT_CAPABILITY_SCALE));
  }
  gtk_print_unix_dialog_set_embed_page_setup(unix_dialog, TRUE);
  gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), TRUE);
  g_signal_connect(dialog, "response", G_CALLBACK(on_print_response), job.get());
  g_signal_connect(dialog, "destroy", G_CALLBACK(on_print_dialog_destroy), job.get());

  job->dialog = dialog;
  app->print_jobs->jobs.push_back(std::move(job));
  gtk_widget_show(dialog);
}

}  // namespace gtk

void Window::print() {
  if (auto w = record_.lock()) gtk::print_dialog_show(*w);
}

}  // namespace platform
