// HTTP authentication: a server's (401) or a proxy's (407) request for a user name and password.
// WebKit emits "authenticate" on the view for every such request of its page, frames and
// resources alike, without saying which; without a handler it draws its own form inside the
// page. Taken with a reference and TRUE, the request is answered later, so the dialog never
// holds the loop. Credentials are kept for this run only (the network process's memory); the
// context's persistent credential store is off (platform/gtk/app.cpp).
#include <algorithm>

#include "platform/gtk/internal.hpp"

namespace platform {
namespace gtk {

// The window's open credentials dialogs: a request that the engine drops (the load stopped, the
// page went) takes them away, since no answer can reach it any more.
struct Authentication {
  std::vector<GtkWidget*> dialogs;  // toplevels owned by GTK
};

namespace {

WindowRecord* record_of(gpointer data) { return static_cast<WindowRecord*>(data); }

Authentication& state_of(WindowRecord& w) {
  if (!w.authentication) w.authentication = std::make_shared<Authentication>();
  return *w.authentication;
}

struct Pending {
  Ref<WebKitAuthenticationRequest> request;
  std::weak_ptr<WindowRecord> window;
  bool done = false;
};

// The schemes that take a user name and a password; client certificates and their PINs are not
// asked for.
bool asks_for_password(WebKitAuthenticationScheme scheme) {
  switch (scheme) {
    case WEBKIT_AUTHENTICATION_SCHEME_DEFAULT:
    case WEBKIT_AUTHENTICATION_SCHEME_HTTP_BASIC:
    case WEBKIT_AUTHENTICATION_SCHEME_HTTP_DIGEST:
    case WEBKIT_AUTHENTICATION_SCHEME_NTLM:
    case WEBKIT_AUTHENTICATION_SCHEME_NEGOTIATE:
      return true;
    default:
      return false;
  }
}

void answer(Pending& p, const std::optional<Credentials>& credentials) {
  if (p.done) return;
  p.done = true;
  // Let go of the request once answered: its "cancelled" handler holds this record.
  const Ref<WebKitAuthenticationRequest> request = std::exchange(p.request, {});
  if (!credentials) {
    // Goes on without credentials: the page shows the server's own answer to that.
    webkit_authentication_request_authenticate(request.get(), nullptr);
    return;
  }
  Owned<WebKitCredential, webkit_credential_free> credential(webkit_credential_new(
      credentials->user.c_str(), credentials->password.c_str(), WEBKIT_CREDENTIAL_PERSISTENCE_FOR_SESSION));
  webkit_authentication_request_authenticate(request.get(), credential.get());
}

void on_cancelled(WebKitAuthenticationRequest*, gpointer data) {
  Pending& p = **static_cast<std::shared_ptr<Pending>*>(data);
  p.done = true;
  // Our reference goes once the engine's emission is over.
  later([request = std::exchange(p.request, {})] {});
  auto w = p.window.lock();
  if (!w || !w->authentication) return;
  for (GtkWidget* dialog : std::vector(w->authentication->dialogs)) gtk_widget_destroy(dialog);
}

gboolean on_authenticate(WebKitWebView* view, WebKitAuthenticationRequest* request, gpointer data) {
  WindowRecord* w = record_of(data);
  if (!w->options.on_authentication || !asks_for_password(webkit_authentication_request_get_scheme(request))) {
    webkit_authentication_request_authenticate(request, nullptr);
    return TRUE;
  }
  AuthenticationRequest r;
  r.host = webkit_authentication_request_get_host(request) ? webkit_authentication_request_get_host(request) : "";
  r.port = webkit_authentication_request_get_port(request);
  r.proxy = webkit_authentication_request_is_for_proxy(request) != FALSE;
  r.retry = webkit_authentication_request_is_retry(request) != FALSE;
  if (Owned<WebKitCredential, webkit_credential_free> proposed{webkit_authentication_request_get_proposed_credential(request)};
      proposed && webkit_credential_get_username(proposed.get()))
    r.user = webkit_credential_get_username(proposed.get());
  // While the top frame opens a page, the view's address is already that page's.
  if (const gchar* uri = webkit_web_view_get_uri(view)) r.page_address = uri;

  auto pending = std::make_shared<Pending>();
  pending->request = Ref<WebKitAuthenticationRequest>::retain(request);
  pending->window = w->self;
  g_signal_connect_data(request, "cancelled", G_CALLBACK(on_cancelled), new std::shared_ptr<Pending>(pending),
                        [](gpointer p, GClosure*) { delete static_cast<std::shared_ptr<Pending>*>(p); },
                        GConnectFlags(0));
  App app = app_of(*w);
  Window window(w->self);
  w->options.on_authentication(app, window, r, [pending](const std::optional<Credentials>& c) { answer(*pending, c); });
  return TRUE;
}

}  // namespace

void authentication_attach_view(WindowRecord& w) {
  g_signal_connect(w.view, "authenticate", G_CALLBACK(on_authenticate), &w);
}

}  // namespace gtk

// ---- The dialog ---------------------------------------------------------------------------------

namespace gtk {
namespace {

struct AskedCredentials {
  std::weak_ptr<WindowRecord> window;
  std::function<void(std::optional<Credentials>)> on_answer;
  GtkWidget* user = nullptr;
  GtkWidget* password = nullptr;
  bool done = false;
  void finish(std::optional<Credentials> credentials) {
    if (done) return;
    done = true;
    if (on_answer) on_answer(std::move(credentials));
  }
};

void on_credentials_response(GtkDialog* dialog, gint response, gpointer data) {
  auto* a = static_cast<AskedCredentials*>(data);
  if (response == GTK_RESPONSE_ACCEPT)
    a->finish(Credentials{gtk_entry_get_text(GTK_ENTRY(a->user)), gtk_entry_get_text(GTK_ENTRY(a->password))});
  else
    a->finish(std::nullopt);
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

void on_credentials_destroy(GtkWidget* dialog, gpointer data) {
  auto* a = static_cast<AskedCredentials*>(data);
  if (auto w = a->window.lock(); w && w->authentication) std::erase(w->authentication->dialogs, dialog);
  a->finish(std::nullopt);
}

// A label and its entry, the label naming the entry for screen readers.
GtkWidget* labelled_entry(GtkGrid* grid, int row, const std::string& text) {
  GtkWidget* label = gtk_label_new(text.c_str());
  gtk_widget_set_halign(label, GTK_ALIGN_END);
  GtkWidget* entry = gtk_entry_new();
  gtk_entry_set_activates_default(GTK_ENTRY(entry), TRUE);
  gtk_widget_set_hexpand(entry, TRUE);
  gtk_label_set_mnemonic_widget(GTK_LABEL(label), entry);
  atk_object_set_name(gtk_widget_get_accessible(entry), text.c_str());
  gtk_grid_attach(grid, label, 0, row, 1, 1);
  gtk_grid_attach(grid, entry, 1, row, 1, 1);
  return entry;
}

}  // namespace
}  // namespace gtk

void Window::ask_credentials(const CredentialsDialog& texts, std::function<void(std::optional<Credentials>)> on_answer) {
  auto w = record_.lock();
  if (!w || !w->window) {
    if (on_answer) on_answer(std::nullopt);
    return;
  }
  GtkWidget* dialog = gtk_dialog_new();
  gtk_window_set_title(GTK_WINDOW(dialog), texts.title.c_str());  // also its accessible name
  gtk_window_set_transient_for(GTK_WINDOW(dialog), w->window);
  gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), TRUE);
  gtk_window_set_resizable(GTK_WINDOW(dialog), FALSE);
  if (auto app = w->app.lock()) gtk_window_set_application(GTK_WINDOW(dialog), app->application.get());

  auto* asked = new gtk::AskedCredentials{w->self, std::move(on_answer)};
  GtkWidget* area = gtk_dialog_get_content_area(GTK_DIALOG(dialog));
  gtk_container_set_border_width(GTK_CONTAINER(dialog), 6);
  gtk_box_set_spacing(GTK_BOX(area), 12);
  GtkWidget* message = gtk_label_new(texts.message.c_str());
  gtk_label_set_line_wrap(GTK_LABEL(message), TRUE);
  gtk_label_set_max_width_chars(GTK_LABEL(message), 50);
  gtk_label_set_xalign(GTK_LABEL(message), 0);
  gtk_container_add(GTK_CONTAINER(area), message);
  GtkWidget* grid = gtk_grid_new();
  gtk_grid_set_row_spacing(GTK_GRID(grid), 6);
  gtk_grid_set_column_spacing(GTK_GRID(grid), 12);
  asked->user = gtk::labelled_entry(GTK_GRID(grid), 0, texts.user_label);
  gtk_entry_set_text(GTK_ENTRY(asked->user), texts.user.c_str());
  asked->password = gtk::labelled_entry(GTK_GRID(grid), 1, texts.password_label);
  gtk_entry_set_visibility(GTK_ENTRY(asked->password), FALSE);
  gtk_entry_set_input_purpose(GTK_ENTRY(asked->password), GTK_INPUT_PURPOSE_PASSWORD);
  gtk_container_add(GTK_CONTAINER(area), grid);
  gtk_dialog_add_button(GTK_DIALOG(dialog), texts.cancel_label.c_str(), GTK_RESPONSE_REJECT);
  gtk_dialog_add_button(GTK_DIALOG(dialog), texts.confirm_label.c_str(), GTK_RESPONSE_ACCEPT);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);

  g_signal_connect(dialog, "response", G_CALLBACK(gtk::on_credentials_response), asked);
  g_signal_connect_data(dialog, "destroy", G_CALLBACK(gtk::on_credentials_destroy), asked,
                        [](gpointer p, GClosure*) { delete static_cast<gtk::AskedCredentials*>(p); }, GConnectFlags(0));
  gtk::state_of(*w).dialogs.push_back(dialog);
  gtk_widget_show_all(dialog);
  gtk_widget_grab_focus(texts.user.empty() ? asked->user : asked->password);
}

}  // namespace platform
