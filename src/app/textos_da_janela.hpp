#pragma once
// What the window says over its page: where a link leads, the caret-browsing question and the
// dialog that asks for a server's or a proxy's user name and password.
#include <string_view>

namespace app::textos {

// Before the address of a link that leaves the program.
inline constexpr std::string_view abre_no_navegador = "Abre no navegador: ";
inline constexpr std::string_view abre_no_email = "Abre no programa de e-mail: ";
inline constexpr std::string_view abre_no_telefone = "Abre no programa de telefone: ";
inline constexpr std::string_view abre_nas_mensagens = "Abre no programa de mensagens: ";

inline constexpr std::string_view pergunta_cursor = "Ativar a navegação com cursor?";
inline constexpr std::string_view explicacao_cursor =
    "Com ela, um cursor se move pelo texto das páginas com as setas do teclado.";
inline constexpr std::string_view ativar = "Ativar";
inline constexpr std::string_view cancelar = "Cancelar";

// The title is the host: "Entrar em www.orvellumatra.com.br", "Entrar no proxy proxy:3128".
inline constexpr std::string_view entrar_em = "Entrar em ";
inline constexpr std::string_view entrar_no_proxy = "Entrar no proxy ";
// After the host, or between these two around the proxy's.
inline constexpr std::string_view site_pede = " pede um usuário e uma senha.";
inline constexpr std::string_view proxy_pede_antes = "O proxy da rede, ";
inline constexpr std::string_view proxy_pede_depois = ", pede um usuário e uma senha para abrir páginas.";
inline constexpr std::string_view nao_aceitos = "O usuário ou a senha não foram aceitos. Tente de novo.";
inline constexpr std::string_view usuario = "Usuário";
inline constexpr std::string_view senha = "Senha";
inline constexpr std::string_view entrar = "Entrar";

}  // namespace app::textos
