#pragma once
// What the update check shows, worked out from the service's answer.
#include <optional>
#include <string>
#include <string_view>

#include "core/versao_publicada.hpp"

namespace core {

inline constexpr std::string_view caminho_do_documento = "/desktop/versao.json";
inline constexpr std::string_view caminho_da_pagina_de_download = "/baixar";

// The offer's title, with the product's name.
std::string titulo_da_oferta();

// The dialog's text for a published version newer than `own_version`; the "Novidades"
// paragraph carries the notes as received, when they are not blank.
std::string mensagem_da_oferta(const VersaoPublicada& published, std::string_view own_version);

struct Oferta {
  std::string message;
  std::string download_url;
};

// The answer to the GET of the document (final status, body) turned into the offer to show, or
// nothing: an error status, a document that does not read, or a version that is not newer.
std::optional<Oferta> oferta_para(long status, std::string_view body, std::string_view own_version,
                               std::string_view base_url);

}  // namespace core
