#pragma once
// What becomes of a page's permission request: granted, denied, or put to the user; and the
// question the user is asked.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/configuracao.hpp"

namespace core {

enum class Permissao {
  notificacoes,
  camera,
  microfone,
  tela,         // screen sharing
  localizacao,
  outra,        // pointer lock, media plug-in installs, website data, clipboard, devices, media keys, ...
};

// What a page's request for media devices asks about. A screen-sharing request may carry the
// screen's sound too; it is still one question about the screen. Otherwise the camera and the
// microphone that it names; a request that names no device is `outra`.
std::vector<Permissao> permissoes_de_midia(bool tela, bool camera, bool microfone);

enum class Resposta { conceder, negar, perguntar };

struct Decisao {
  Resposta resposta = Resposta::negar;
  std::string host;  // the service host that asked (empty when denied)
};

// `endereco` is the address of the top document of the window labelled `janela` when the
// request arrived (or the origin that asks). Only the main window's pages with the service's
// rights (direitos_do_servico) are heard: their notifications are granted, the devices are asked
// about, everything else and every other page or window is denied. This is the one decision on
// notifications: the engine's origins granted up front, a page's request and every notification
// shown follow it.
Decisao decidir_permissao(std::string_view endereco, std::string_view janela, Permissao tipo,
                          const Configuracao& configuracao);

// "www.orvellumatra.com.br quer usar sua câmera e seu microfone." for the kinds that are asked
// about (camera, microfone, tela, localizacao; in that order of mention).
std::string pergunta_permissao(std::string_view host, std::span<const Permissao> tipos);

// The origins whose pages decidir_permissao grants notifications in the main window: the engine
// is told of them before any page loads, so that those pages read "granted" before they ask.
std::vector<std::string> origens_com_notificacoes(const Configuracao& configuracao);

}  // namespace core
