#pragma once
#include <string>
#include <string_view>

namespace core {

// The one statement that gives a page the frozen desktop object, for example
//   window.__ORVEL_DESKTOP__ = Object.freeze({ versao: "1.0.0", sistema: "linux" });
std::string script_do_objeto_desktop(std::string_view version, std::string_view platform_word);

}  // namespace core
