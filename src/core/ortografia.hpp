#pragma once
// The languages that text fields are spell-checked in.
#include <span>
#include <string>
#include <vector>

namespace core {

// The dictionary names ("pt_BR", "en_US") for the user's language names in order of preference,
// as the C library's locale variables give them ("pt_BR.UTF-8", "pt_BR", "pt", "C"), with
// Brazilian Portuguese always among them. A bare language names its usual country's dictionary
// ("en" → "en_US", "pt" → "pt_BR", "de" → "de_DE") unless one of that language is already listed.
std::vector<std::string> idiomas_ortografia(std::span<const std::string> nomes_de_idioma);

}  // namespace core
