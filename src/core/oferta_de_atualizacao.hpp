#pragma once
// What the update check shows, worked out from the service's answer.
#include <optional>
#include <string>
#include <string_view>

#include "core/configuracao.hpp"
#include "core/versao_publicada.hpp"

namespace core {

inline constexpr std::string_view caminho_do_documento = "/desktop/versao.json";
inline constexpr std::string_view caminho_da_pagina_de_download = "/baixar";

// The offer's title, with the product's name.
std::string titulo_da_oferta(std::string_view produto);

// The dialog's text for a published version newer than `own_version` of the product; the
// "Novidades" paragraph carries the notes as received, when they are not blank.
std::string mensagem_da_oferta(const VersaoPublicada& published, std::string_view own_version,
                               std::string_view produto);

struct Oferta {
  std::string message;
  std::string download_url;
};

// The answer to the GET of the document (final status, body) turned into the offer to show, or
// nothing: an error status, a document that does not read, or a version that is not newer than
// the record's. Without an address of its own in the document, the offer opens the service's
// download page.
std::optional<Oferta> oferta_para(long status, std::string_view body, const Configuracao& configuracao);

}  // namespace core
