// Spell checking of text fields: the engine underlines misspelled words and offers suggestions
// in the context menu, through Enchant and whatever dictionaries are installed (Debian's
// hunspell-* packages).
#include "platform/gtk/internal.hpp"
#include "scripts.hpp"

namespace platform {
namespace gtk {

struct Spelling {
  bool loaded = false;  // the context has been given the languages
};

namespace {

// Loading the dictionaries is the costly part (about 0.3 s on the UI thread and 40 MiB for
// Brazilian Portuguese and English), and the engine loads them as soon as it is given the
// languages. So it gets them the first time a field it would check takes the focus, in any frame
// of any window; a page that is only read never pays for them.
constexpr const char* world_name = "spelling";
constexpr const char* handler_name = "editing";
void load_dictionaries(AppRecord& app) {
  if (app.spelling->loaded || !app.options.spell_languages || !app.context) return;
  app.spelling->loaded = true;
  std::vector<const gchar*> languages;
  for (const std::string& language : *app.options.spell_languages) languages.push_back(language.c_str());
  languages.push_back(nullptr);
  webkit_web_context_set_spell_checking_enabled(app.context.get(), TRUE);
  // Languages without a dictionary are left out by the engine.
  webkit_web_context_set_spell_checking_languages(app.context.get(), languages.data());
}

void on_editing(WebKitUserContentManager*, gpointer /*message*/, gpointer data) {
  load_dictionaries(*static_cast<AppRecord*>(data));
}

}  // namespace

void spelling_attach_view(AppRecord& app, WebKitUserContentManager* ucm) {
  if (!app.options.spell_languages) return;
  if (!app.spelling) app.spelling = std::make_shared<Spelling>();
  webkit_user_content_manager_register_script_message_handler_in_world(ucm, handler_name, world_name);
  // The application record outlives every window and so every content manager.
  g_signal_connect(ucm, "script-message-received::editing", G_CALLBACK(on_editing), &app);
  add_page_script(ucm, scripts::spelling, world_name, handler_name, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES);
}

}  // namespace gtk

std::vector<std::string> user_language_names() {
  std::vector<std::string> names;
  for (const gchar* const* n = g_get_language_names(); n && *n; ++n) names.emplace_back(*n);
  return names;
}

}  // namespace platform
