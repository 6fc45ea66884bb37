#pragma once
// What every window of the program offers over its page: the find bar's texts and what stays
// of the engine's context menu.
#include "platform/shell.hpp"

namespace policy {

// The engine's context menu without the items that would open another window, download, or
// open the inspector (which stays in builds with the developer tools).
bool item_de_menu_mantido(shell::MenuItem item);

platform::FindBarTexts textos_da_busca();

}  // namespace policy
