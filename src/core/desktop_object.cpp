#include "shell/desktop_object.hpp"

#include "common/text.hpp"

namespace shell {

std::string desktop_object_script(std::string_view version, std::string_view platform_word) {
  return "window.__ORVEL_DESKTOP__ = Object.freeze({ versao: " + text::quoted_literal(version) +
         ", sistema: " + text::quoted_literal(platform_word) + " });";
}

}  // namespace shell
