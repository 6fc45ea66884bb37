#pragma once
// What becomes of a page's permission request: granted, denied, or put to the user; and the
// question the user is asked.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/navegacao.hpp"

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
// request arrived. Only the main window's service pages over https (on the default port) are
// heard: their notifications are granted, the devices are asked about, everything else and every
// other page or window is denied.
Decisao decidir_permissao(std::string_view endereco, std::string_view janela, Permissao tipo,
                          const NavigationNames& names = NavigationNames::of_build());

// "www.orvellumatra.com.br quer usar sua câmera e seu microfone." for the kinds that are asked
// about (camera, microfone, tela, localizacao; in that order of mention).
std::string pergunta_permissao(std::string_view host, std::span<const Permissao> tipos);

// The origins whose pages may show notifications without asking first.
std::vector<std::string> origens_com_notificacoes(const NavigationNames& names = NavigationNames::of_build());

}  // namespace core
