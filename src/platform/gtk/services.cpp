// The opener, message dialogs and the path service.
#include <cstdlib>

#include "platform/gtk/internal.hpp"

namespace platform {
namespace {

struct Launch {
  std::string uri;
  std::function<void()> on_done;
};

void on_launched(GObject*, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Launch> launch(static_cast<Launch*>(data));
  gtk::ErrorOut error;
  // A failed hand-over is ignored; a developer learns why with G_MESSAGES_DEBUG=all.
  if (!g_app_info_launch_default_for_uri_finish(result, error.ptr()))
    g_debug("open: no handler took %s: %s", launch->uri.c_str(), error.message());
  if (launch->on_done) launch->on_done();
}

void launch_uri(const std::string& uri, std::function<void()> on_done = {}) {
  // Asynchronous: the handler's start-up (D-Bus activation, say) never holds up the UI thread.
  auto context = gtk::Ref<GAppLaunchContext>::adopt(g_app_launch_context_new());
  gtk::forget_rendering_switch(context.get());
  g_app_info_launch_default_for_uri_async(uri.c_str(), context.get(), nullptr, on_launched,
                                          new Launch{uri, std::move(on_done)});
}

using AnswerCallback = std::function<void(bool confirmed)>;

void on_message_response(GtkDialog* dialog, gint response, gpointer data) {
  const auto& on_answer = *static_cast<AnswerCallback*>(data);
  if (on_answer) on_answer(response == GTK_RESPONSE_ACCEPT);
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

void free_answer_callback(gpointer data, GClosure*) { delete static_cast<AnswerCallback*>(data); }

void require(bool registered, const char* what) {
  if (registered) return;
  std::fprintf(stderr, "%s: the %s is used but was never registered\n", g_get_prgname(), what);
  std::abort();
}

}  // namespace

void App::open_url(const std::string& url) {
  require(record_->options.opener, "opener");
  gtk::on_main_thread([url] { launch_uri(url); });
}

void App::open_path(const std::string& path, std::function<void()> on_done) {
  require(record_->options.opener, "opener");
  gtk::ErrorOut error;
  gtk::GCharPtr uri(g_filename_to_uri(path.c_str(), nullptr, error.ptr()));
  if (!uri) {
    g_debug("open: %s is no file address: %s", path.c_str(), error.message());
    if (on_done) gtk::on_main_thread(std::move(on_done));
    return;
  }
  gtk::on_main_thread([u = std::string(uri.get()), on_done = std::move(on_done)]() mutable {
    launch_uri(u, std::move(on_done));
  });
}

void App::show_message(MessageDialog spec, std::function<void(bool)> on_answer) {
  require(record_->options.dialogs, "dialog plugin");
  gtk::on_main_thread([spec = std::move(spec), on_answer = std::move(on_answer)]() mutable {
    GtkMessageType type = GTK_MESSAGE_INFO;
    if (spec.kind == MessageKind::warning) type = GTK_MESSAGE_WARNING;
    if (spec.kind == MessageKind::error) type = GTK_MESSAGE_ERROR;
    GtkWidget* dialog = gtk_message_dialog_new(nullptr, GtkDialogFlags(0), type, GTK_BUTTONS_NONE, "%s", spec.title.c_str());
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", spec.message.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), spec.title.c_str());
    // A typed message dialog is named by its type ("Information", "Warning") for screen readers;
    // it is named by its title instead, as every other window is.
    atk_object_set_name(gtk_widget_get_accessible(dialog), spec.title.c_str());
    // It belongs to no window: centred on the screen, or the window manager may put it anywhere.
    gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
    if (spec.cancel_label) gtk_dialog_add_button(GTK_DIALOG(dialog), spec.cancel_label->c_str(), GTK_RESPONSE_REJECT);
    gtk_dialog_add_button(GTK_DIALOG(dialog), spec.ok_label ? spec.ok_label->c_str() : "_OK", GTK_RESPONSE_ACCEPT);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    // The callback belongs to the signal handler and goes when the dialog does.
    g_signal_connect_data(dialog, "response", G_CALLBACK(on_message_response), new AnswerCallback(std::move(on_answer)),
                          free_answer_callback, GConnectFlags(0));
    gtk_widget_show(dialog);
  });
}

std::string App::config_dir() const {
  gtk::GCharPtr dir(g_build_filename(g_get_user_config_dir(), record_->config.identity.app_id.c_str(), nullptr));
  return dir.get();
}

}  // namespace platform
