#pragma once
// What every window of the program offers over its page: its keys, the find bar and the file
// chooser in the program's language, the engine's context menu without the items that would
// open another window, download, or open the inspector, where a link leads, and caret browsing
// on F7.
#include "core/keys.hpp"
#include "core/configuracao.hpp"
#include "platform/window.hpp"

namespace app {

// The window keys of `teclas`, the find bar's and the file chooser's texts, the context-menu
// filter, the developer tools of the build, the links' texts and the caret-browsing question.
void equipar_janela(platform::WindowOptions& janela, core::KeySet teclas, const core::Configuracao& configuracao);

}  // namespace app
