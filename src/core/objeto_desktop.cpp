#include "core/objeto_desktop.hpp"

#include "core/text.hpp"

namespace core {

std::string script_do_objeto_desktop(std::string_view version, std::string_view platform_word) {
  return "window.__ORVEL_DESKTOP__ = Object.freeze({ versao: " + core::quoted_literal(version) +
         ", sistema: " + core::quoted_literal(platform_word) + " });";
}

}  // namespace core
