#pragma once
// What the update check shows, worked out from the service's answer.
#include <optional>
#include <string>
#include <string_view>

#include "core/versao_publicada.hpp"

namespace core {

inline constexpr std::string_view document_path = "/desktop/versao.json";
inline constexpr std::string_view download_page_path = "/baixar";

// "Atualização do " and the product name.
std::string dialog_title();
inline constexpr std::string_view download_button = "Baixar agora";
inline constexpr std::string_view later_button = "Depois";

// The dialog's text for a published version newer than `own_version`; the "Novidades"
// paragraph carries the notes as received, when they are not blank.
std::string compose_message(const VersaoPublicada& published, std::string_view own_version);

struct Offer {
  std::string message;
  std::string download_url;
};

// The answer to the GET of the document (final status, body) turned into the offer to show, or
// nothing: an error status, a document that does not read, or a version that is not newer.
std::optional<Offer> offer_for(long status, std::string_view body, std::string_view own_version,
                               std::string_view base_url);

}  // namespace core
