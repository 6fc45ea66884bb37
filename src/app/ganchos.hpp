#pragma once
// The window hooks of the web content policy.
#include <memory>
#include <string>

#include "core/clock.hpp"
#include "core/configuracao.hpp"
#include "core/url.hpp"
#include "platform/app.hpp"

namespace app {

// Hands the address to the system's default handler when its scheme is one the system is asked
// to open; drops it otherwise. Never waits for the handler; a failed hand-over is ignored.
void abrir_externo(platform::App& app, const core::Url& url);

// Navigation hook (main window and print windows): the one rule's answer for a navigation of
// the window; the window loads, cancels or hands over accordingly.
platform::NavigationHook ao_navegar(const core::Configuracao& configuracao);
// New-window hook (main window only): no window is created; the address is handed over or
// dropped by the same rule.
platform::NewWindowHook ao_pedir_janela(const core::Configuracao& configuracao);

// Download hook (main window only): saves into the downloads folder under a free name, opens
// what was saved unless the system would run it or three documents of its page are still
// waiting to be opened (`agora` times their applications' start), and tells the user when a
// download failed.
std::shared_ptr<platform::DownloadHook> gancho_de_downloads(const core::Configuracao& configuracao,
                                                            core::Clock agora = std::chrono::steady_clock::now);

// Permission hooks (main window): notifications of the pages with the service's rights are
// granted, camera, microphone, screen and location are asked about once per run for each host
// (one question at a time; requests wait for it), everything else is denied. A page that reads a
// permission's state first learns the same, with "prompt" for what has not been asked yet; the
// state of notifications also decides which of the window's notifications show.
struct GanchosDePermissao {
  platform::PermissionHook request;
  platform::PermissionStateHook state;
};
GanchosDePermissao ganchos_de_permissao(const core::Configuracao& configuracao);

}  // namespace app
