#pragma once
// What the windows do when a page cannot be shown: its engine process ended, or its load failed.
#include <functional>
#include <string>

#include "core/recovery.hpp"
#include "platform/window.hpp"

namespace app {

using Relogio = std::function<core::Instante()>;

// Main window: the page whose process ended is loaded again at once (the start page too, which
// then probes again); from the third end within a minute the window shows the notice "A página
// parou de responder." with "Recarregar", a page of the asset origin, instead. Each hook made
// here counts for itself.
platform::ProcessGoneHook recarregar_ou_avisar(std::string asset_origin,
                                               Relogio agora = std::chrono::steady_clock::now);

// Main window: a page of the service that failed to load gives way to the notice of the asset
// origin, whose "Tentar de novo" (or the network coming back) loads the address again.
platform::LoadFailedHook avisar_falha_de_carga(std::string asset_origin);

// Print windows: one whose process ended closes; the main window goes on as it was.
void fechar_janela(platform::App& app, platform::Window& janela, const std::string& endereco);

}  // namespace app
