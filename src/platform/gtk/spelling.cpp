// Spell checking of text fields: the engine underlines misspelled words and offers suggestions
// in the context menu, through Enchant and whatever dictionaries are installed (Debian's
// hunspell-* packages).
#include "platform/gtk/internal.hpp"

namespace platform {
namespace gtk {

void spelling_attach(AppRecord& app, WebKitWebContext* context) {
  if (!app.spell_languages) return;
  std::vector<const gchar*> languages;
  for (const std::string& language : *app.spell_languages) languages.push_back(language.c_str());
  languages.push_back(nullptr);
  webkit_web_context_set_spell_checking_enabled(context, TRUE);
  // Languages without a dictionary are left out by the engine.
  webkit_web_context_set_spell_checking_languages(context, languages.data());
}

}  // namespace gtk

std::vector<std::string> user_language_names() {
  std::vector<std::string> names;
  for (const gchar* const* n = g_get_language_names(); n && *n; ++n) names.emplace_back(*n);
  return names;
}

}  // namespace platform
