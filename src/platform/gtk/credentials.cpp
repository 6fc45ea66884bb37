// Sign-in forms and saved credentials: a script of a world of its own, in the top frame only,
// tells the window about the sign-in forms that its document shows and the ones the user
// submits, and fills them when the program answers; the credentials themselves live in the
// desktop's Secret Service (GNOME Keyring, KWallet, KeePassXC), reached through libsecret. Nothing
// of them is written anywhere else.
//
// The script's world is the page's DOM but not its scripts: the page finds no `window.webkit`
// and cannot post as the script does, nor see the program's answer. What it sees are the fields'
// values, so they are set only once the user has touched the page (a trusted click or key, as
// Chromium does), with `input` and `change` events after them. The engine's script-message signal
// names no frame; the script is injected into the top frame alone, and a message is taken for the
// document that the top frame shows when it arrives. An answer that comes back after that
// document has gone is dropped.
#include <libsecret/secret.h>

#include <nlohmann/json.hpp>

#include "core/senhas.hpp"
#include "platform/gtk/internal.hpp"
#include "scripts.hpp"

namespace platform {
namespace gtk {
namespace {

constexpr const char* world_name = "credentials";
constexpr const char* handler_name = "credentials";

// ---- The store ------------------------------------------------------------------------------

using SchemaPtr = Owned<SecretSchema, secret_schema_unref>;
using TablePtr = Owned<GHashTable, g_hash_table_unref>;

SchemaPtr schema_named(const std::string& name) {
  return SchemaPtr(secret_schema_new(name.c_str(), SECRET_SCHEMA_NONE, "origin", SECRET_SCHEMA_ATTRIBUTE_STRING,
                                     "user", SECRET_SCHEMA_ATTRIBUTE_STRING, nullptr));
}

struct Search {
  SavedCredentialsFound found;
};

void on_searched(GObject*, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Search> search(static_cast<Search*>(data));
  ErrorOut error;
  GList* items = secret_service_search_finish(nullptr, result, error.ptr());
  if (error) {
    // No service on the bus, or the user declined to unlock it.
    g_debug("saved credentials: no store answered (%s)", error.message());
    if (search->found) search->found(std::nullopt);
    return;
  }
  std::vector<SavedCredential> saved;
  bool locked = false;
  for (GList* i = items; i; i = i->next) {
    auto* item = SECRET_ITEM(i->data);
    if (secret_item_get_locked(item)) {
      locked = true;
      continue;
    }
    TablePtr attributes(secret_item_get_attributes(item));
    const auto* origin = static_cast<const char*>(g_hash_table_lookup(attributes.get(), "origin"));
    const auto* user = static_cast<const char*>(g_hash_table_lookup(attributes.get(), "user"));
    SavedCredential c;
    c.origin = origin ? origin : "";
    c.user = user ? user : "";
    if (SecretValue* value = secret_item_get_secret(item)) {
      gsize length = 0;
      const gchar* bytes = secret_value_get(value, &length);
      c.secret.assign(bytes, length);
      secret_value_unref(value);
    }
    c.modified = static_cast<std::int64_t>(secret_item_get_modified(item));
    saved.push_back(std::move(c));
  }
  g_list_free_full(items, g_object_unref);
  // Entries that stayed locked were not unlocked for us: as if no store had answered.
  if (saved.empty() && locked) {
    if (search->found) search->found(std::nullopt);
    return;
  }
  if (search->found) search->found(std::move(saved));
}

struct Storing {
  std::function<void(bool)> done;
};

void on_stored(GObject*, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Storing> storing(static_cast<Storing*>(data));
  ErrorOut error;
  const bool ok = secret_password_store_finish(result, error.ptr());
  if (!ok) g_debug("saved credentials: not stored (%s)", error.message());
  if (storing->done) storing->done(ok);
}

// ---- The page's forms -----------------------------------------------------------------------

// A member of the script's message, or "" (nlohmann's value() would throw on another type).
std::string text_in(const nlohmann::json& object, const char* key) {
  const auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::vector<core::CampoDeFormulario> fields_of(const nlohmann::json& message, std::vector<std::string>* values) {
  const auto campos = message.find("campos");
  if (campos == message.end() || !campos->is_array()) return {};
  std::vector<core::CampoDeFormulario> fields;
  for (const nlohmann::json& c : *campos) {
    if (!c.is_object()) return {};
    const auto visivel = c.find("visivel");
    fields.push_back({text_in(c, "tipo"), text_in(c, "autocomplete"),
                      visivel == c.end() || !visivel->is_boolean() || visivel->get<bool>()});
    if (values) values->push_back(text_in(c, "valor"));
  }
  return fields;
}

void fill_form(const std::weak_ptr<WindowRecord>& window, std::uint64_t document, std::int64_t form,
               const core::CamposDeEntrada& chosen, const std::vector<Credentials>& list) {
  auto w = window.lock();
  if (!w || !w->view || document_number(*w) != document || list.empty()) return;
  nlohmann::json entries = nlohmann::json::array();
  for (const Credentials& c : list) entries.push_back({c.user, c.password});
  const std::string call = "credentials.fill(" + std::to_string(form) + ", " +
                           std::to_string(chosen.usuario ? static_cast<std::int64_t>(*chosen.usuario) : -1) + ", " +
                           std::to_string(chosen.senha) + ", " +
                           entries.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + ");";
  webkit_web_view_evaluate_javascript(w->view, call.c_str(), -1, world_name, nullptr, nullptr, nullptr, nullptr);
}

void on_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  WindowRecord* w = static_cast<WindowRecord*>(data);
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  if (!jsc_value_is_string(value)) return;
  GCharPtr text(jsc_value_to_string(value));
  const nlohmann::json message = nlohmann::json::parse(text ? text.get() : "", nullptr, false);
  if (!message.is_object()) return;
  const std::string kind = text_in(message, "t");
  const WindowOptions& o = w->options;
  App app = app_of(*w);
  Window window(w->self);
  if (kind == "submit" && o.on_credentials_submitted) {
    std::vector<std::string> values;
    const std::vector<core::CampoDeFormulario> fields = fields_of(message, &values);
    const std::optional<core::CamposDeEntrada> chosen = core::campos_de_entrada(fields);
    if (!chosen || values[chosen->senha].empty()) return;
    SubmittedCredentials s{document_address(*w), o.label, chosen->usuario ? values[*chosen->usuario] : "",
                           values[chosen->senha]};
    o.on_credentials_submitted(app, window, s);
  } else if (kind == "form" && o.on_sign_in_form) {
    const std::vector<core::CampoDeFormulario> fields = fields_of(message, nullptr);
    const std::optional<core::CamposDeEntrada> chosen = core::campos_de_entrada(fields);
    const auto n = message.find("n");
    if (!chosen || n == message.end() || !n->is_number_integer()) return;
    const std::int64_t form = n->get<std::int64_t>();
    o.on_sign_in_form(app, window, SignInForm{document_address(*w), o.label},
                      [weak = w->self, document = document_number(*w), form, c = *chosen](const std::vector<Credentials>& list) {
                        fill_form(weak, document, form, c, list);
                      });
  }
}

}  // namespace

void credentials_attach(WindowRecord& w, WebKitUserContentManager* ucm) {
  if (!w.options.on_credentials_submitted && !w.options.on_sign_in_form) return;
  webkit_user_content_manager_register_script_message_handler_in_world(ucm, handler_name, world_name);
  // The window record outlives its view's content manager (the view holds the record).
  g_signal_connect(ucm, "script-message-received::credentials", G_CALLBACK(on_message), &w);
  add_page_script(ucm, scripts::credentials, world_name, handler_name, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME);
}

}  // namespace gtk

void App::find_saved_credentials(const std::string& origin, SavedCredentialsFound found) {
  const std::optional<std::string>& schema_name = record_->options.saved_credentials;
  if (!schema_name) {
    if (found) found(std::nullopt);
    return;
  }
  gtk::SchemaPtr schema = gtk::schema_named(*schema_name);
  gtk::TablePtr attributes(g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free));
  g_hash_table_insert(attributes.get(), g_strdup("origin"), g_strdup(origin.c_str()));
  // Unlocking asks the user through the store's own prompt; declined, the items stay locked.
  secret_service_search(nullptr, schema.get(), attributes.get(),
                        static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK | SECRET_SEARCH_LOAD_SECRETS),
                        nullptr, gtk::on_searched, new gtk::Search{std::move(found)});
}

// The interface takes the entry by value: the fake backend keeps it.
// NOLINTNEXTLINE(performance-unnecessary-value-param)
void App::save_credential(SavedCredential credential, const std::string& label, std::function<void(bool)> done) {
  const std::optional<std::string>& schema_name = record_->options.saved_credentials;
  if (!schema_name) {
    if (done) done(false);
    return;
  }
  gtk::SchemaPtr schema = gtk::schema_named(*schema_name);
  secret_password_store(schema.get(), SECRET_COLLECTION_DEFAULT, label.c_str(), credential.secret.c_str(), nullptr,
                        gtk::on_stored, new gtk::Storing{std::move(done)}, "origin", credential.origin.c_str(), "user",
                        credential.user.c_str(), nullptr);
}

}  // namespace platform
