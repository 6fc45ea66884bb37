// Permission requests of pages, and questions attached to a window.
//
// WebKit emits "permission-request" on the view for every kind of request; none of the request
// types says which frame or origin asked, so the request is attributed to the top document that
// the window showed when it arrived. Cross-origin frames do not get this far for camera,
// microphone, screen and location: the engine's permissions policy refuses them unless the
// embedding page delegates the feature with allow="...".
//
// A request object that is dropped without an answer is denied by the engine, so a request whose
// window or page is gone while its question stands needs no care of its own.
#include "platform/gtk/internal.hpp"

namespace platform {
namespace gtk {
namespace {

WindowRecord* record_of(gpointer data) { return static_cast<WindowRecord*>(data); }

using core::Permissao;

std::vector<Permissao> kinds_of(WebKitPermissionRequest* request) {
  if (WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request)) return {Permissao::notificacoes};
  if (WEBKIT_IS_GEOLOCATION_PERMISSION_REQUEST(request)) return {Permissao::localizacao};
  if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) {
    auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
    return core::permissoes_de_midia(webkit_user_media_permission_is_for_display_device(media),
                                     webkit_user_media_permission_is_for_video_device(media),
                                     webkit_user_media_permission_is_for_audio_device(media));
  }
  // Pointer lock, media plug-in installs, another site's data, the clipboard, the names of media
  // devices, encrypted media, and whatever a newer engine asks.
  return {Permissao::outra};
}

// The answer of one request: the first call decides, later ones do nothing.
struct PendingRequest {
  Ref<WebKitPermissionRequest> request;
  bool answered = false;
  void answer(bool granted) {
    if (answered || !request) return;
    answered = true;
    if (granted)
      webkit_permission_request_allow(request.get());
    else
      webkit_permission_request_deny(request.get());
    request = {};
  }
};

gboolean on_permission_request(WebKitWebView*, WebKitPermissionRequest* request, gpointer data) {
  WindowRecord* w = record_of(data);
  if (!w->options.on_permission) {
    webkit_permission_request_deny(request);
    return TRUE;
  }
  PermissionRequest plain{kinds_of(request), document_address(*w), w->options.label};
  auto pending = std::make_shared<PendingRequest>(PendingRequest{Ref<WebKitPermissionRequest>::retain(request)});
  App app = app_of(*w);
  Window window(w->self);
  w->options.on_permission(app, window, plain, [pending](bool granted) { pending->answer(granted); });
  return TRUE;
}

// navigator.permissions.query(): the engine names the permission as the page did.
Permissao kind_named(std::string_view name) {
  if (name == "notifications") return Permissao::notificacoes;
  if (name == "geolocation") return Permissao::localizacao;
  if (name == "camera") return Permissao::camera;
  if (name == "microphone") return Permissao::microfone;
  if (name == "display-capture") return Permissao::tela;
  return Permissao::outra;
}

gboolean on_query_permission_state(WebKitWebView*, WebKitPermissionStateQuery* query, gpointer data) {
  WindowRecord* w = record_of(data);
  if (!w->options.on_permission_state) return FALSE;
  const gchar* name = webkit_permission_state_query_get_name(query);

  WebKitSecurityOrigin* origin = webkit_permission_state_query_get_security_origin(query);
  GCharPtr origin_text(origin ? webkit_security_origin_to_string(origin) : nullptr);
  App app = app_of(*w);
  const PermissionState state = w->options.on_permission_state(
      app, {kind_named(name ? name : ""), origin_text ? origin_text.get() : "", w->options.label});
  webkit_permission_state_query_finish(query, state == PermissionState::granted  ? WEBKIT_PERMISSION_STATE_GRANTED
                                              : state == PermissionState::denied ? WEBKIT_PERMISSION_STATE_DENIED
                                                                                 : WEBKIT_PERMISSION_STATE_PROMPT);
  return TRUE;
}

constexpr gint other_response = 1;  // the third button's (GTK's own responses are negative)

struct AskJob {
  std::function<void(Answer)> on_answer;
  bool done = false;
  void finish(Answer a) {
    if (done) return;
    done = true;
    if (on_answer) on_answer(a);
  }
};

void on_question_response(GtkDialog* dialog, gint response, gpointer data) {
  auto* job = static_cast<AskJob*>(data);
  job->finish(response == GTK_RESPONSE_ACCEPT   ? Answer::confirmed
              : response == GTK_RESPONSE_REJECT ? Answer::refused
              : response == other_response      ? Answer::other
                                                : Answer::dismissed);
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

// Destroyed with its window (or after a response): an open question then counts as dismissed.
void on_question_destroy(GtkWidget*, gpointer data) { static_cast<AskJob*>(data)->finish(Answer::dismissed); }

}  // namespace

void permissions_attach_view(WindowRecord& window) {
  g_signal_connect(window.view, "permission-request", G_CALLBACK(on_permission_request), &window);
  g_signal_connect(window.view, "query-permission-state", G_CALLBACK(on_query_permission_state), &window);
}

}  // namespace gtk

// The interface takes the question by value: the fake backend keeps it.
// NOLINTNEXTLINE(performance-unnecessary-value-param)
void Window::ask(Question question, std::function<void(Answer)> on_answer) {
  auto w = record_.lock();
  if (!w || !w->window) {
    if (on_answer) on_answer(Answer::dismissed);
    return;
  }
  GtkWidget* dialog = gtk_message_dialog_new(w->window, GTK_DIALOG_DESTROY_WITH_PARENT, GTK_MESSAGE_QUESTION,
                                             GTK_BUTTONS_NONE, "%s", question.text.c_str());
  if (!question.detail.empty())
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", question.detail.c_str());
  if (const gchar* title = gtk_window_get_title(w->window)) {
    gtk_window_set_title(GTK_WINDOW(dialog), title);
    // Named by its title for screen readers, not by its type ("Question").
    atk_object_set_name(gtk_widget_get_accessible(dialog), title);
  }
  if (!question.detail.empty())
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", question.detail.c_str());
  if (!question.other_label.empty())
    gtk_dialog_add_button(GTK_DIALOG(dialog), question.other_label.c_str(), gtk::other_response);
  gtk_dialog_add_button(GTK_DIALOG(dialog), question.refuse_label.c_str(), GTK_RESPONSE_REJECT);
  gtk_dialog_add_button(GTK_DIALOG(dialog), question.confirm_label.c_str(), GTK_RESPONSE_ACCEPT);
  // Enter on a question that came up under the user's typing must not grant anything.
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_REJECT);
  auto* job = new gtk::AskJob{std::move(on_answer)};
  g_signal_connect(dialog, "response", G_CALLBACK(gtk::on_question_response), job);
  g_signal_connect_data(dialog, "destroy", G_CALLBACK(gtk::on_question_destroy), job,
                        [](gpointer p, GClosure*) { delete static_cast<gtk::AskJob*>(p); }, GConnectFlags(0));
  gtk_widget_show(dialog);
}

}  // namespace platform
