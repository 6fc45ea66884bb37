// Spell-checking languages from the user's locale names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ortografia.hpp"

namespace {

TEST(Spelling, DictionariesFromLocaleNames) {
  struct Case {
    std::vector<std::string> names;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      // What g_get_language_names() gives for common settings.
      {{"pt_BR.UTF-8", "pt_BR", "pt.UTF-8", "pt", "C"}, {"pt_BR"}},
      {{"C.UTF-8", "C"}, {"pt_BR"}},
      {{"C"}, {"pt_BR"}},
      {{}, {"pt_BR"}},
      {{"en_US.UTF-8", "en_US", "en.UTF-8", "en", "C"}, {"en_US", "pt_BR"}},
      {{"en_GB.UTF-8", "en_GB", "en", "C"}, {"en_GB", "pt_BR"}},
      // LANGUAGE with several entries keeps their order; Portuguese of Portugal is not Brazil's.
      {{"de_AT", "de", "en", "pt_PT", "pt", "C"}, {"de_AT", "en_US", "pt_PT", "pt_BR"}},
      // Bare languages name the usual country's dictionary.
      {{"en", "C"}, {"en_US", "pt_BR"}},
      {{"pt", "C"}, {"pt_BR"}},
      {{"es", "fr", "C"}, {"es_ES", "fr_FR", "pt_BR"}},
      // Languages with a three-letter code have dictionaries too; four letters name no language.
      {{"ast_ES.UTF-8", "ast_ES", "ast", "C"}, {"ast_ES", "pt_BR"}},
      {{"fil_PH", "fil", "C"}, {"fil_PH", "pt_BR"}},
      {{"abcd_EF", "abcd", "C"}, {"pt_BR"}},
      // Codesets and modifiers are not part of a dictionary's name; duplicates collapse.
      {{"sr_RS@latin", "sr_RS", "sr@latin", "sr", "C"}, {"sr_RS", "pt_BR"}},
      {{"de_DE.ISO-8859-1", "de_DE@euro", "de_DE"}, {"de_DE", "pt_BR"}},
      {{"pt_BR", "en_US", "pt_BR"}, {"pt_BR", "en_US"}},
      // Names of no language.
      {{"POSIX", "C.UTF-8", "", "x", "12_34", "../../etc"}, {"pt_BR"}},
  };
  for (const Case& c : cases) {
    std::string label;
    for (const std::string& n : c.names) label += n + " ";
    SCOPED_TRACE(label);
    EXPECT_EQ(core::idiomas_ortografia(c.names), c.expected);
  }
}

}  // namespace
