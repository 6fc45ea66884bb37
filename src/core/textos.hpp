#pragma once
// Every text of the program's interface, in Brazilian Portuguese: its dialogs, notices, labels,
// the names it gives files, and the texts of its own pages in ui/. A text with a "{name}" is a
// model that preencher() fills in; "{produto}" is the product's name.
//
// The build reads the one-line entries of this file (name, and a text without '"' or '\'): a page
// in ui/ writes @TEXTO_name@ where it shows the text, with "{produto}" filled in, and the build
// stops on a name that is not here.
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace core::textos {

// The dialogs that pages open, and the question before a page is left.
inline constexpr std::string_view ok = "OK";
inline constexpr std::string_view cancelar = "Cancelar";
inline constexpr std::string_view sair = "Sair";
inline constexpr std::string_view sair_desta_pagina = "Sair desta página?";
inline constexpr std::string_view alteracoes_nao_salvas = "As alterações que você fez talvez não sejam salvas.";
inline constexpr std::string_view impedir_caixas_de_dialogo = "Impedir que esta página abra mais caixas de diálogo";

// The find bar.
inline constexpr std::string_view procurar_na_pagina = "Procurar na página";
inline constexpr std::string_view resultado_anterior = "Resultado anterior";
inline constexpr std::string_view proximo_resultado = "Próximo resultado";
inline constexpr std::string_view nenhum_resultado = "Nenhum resultado";

// The file chooser of a page's file input; the buttons with their mnemonic.
inline constexpr std::string_view escolher_arquivo = "Escolher arquivo";
inline constexpr std::string_view escolher_arquivos = "Escolher arquivos";
inline constexpr std::string_view escolher_pasta = "Escolher pasta";
inline constexpr std::string_view abrir_com_atalho = "_Abrir";
inline constexpr std::string_view cancelar_com_atalho = "_Cancelar";
inline constexpr std::string_view arquivos_aceitos_pela_pagina = "Arquivos aceitos pela página";
inline constexpr std::string_view todos_os_arquivos = "Todos os arquivos";

// The question a page's request for a device or the location puts to the user: "{pedidos}" is
// each thing it wants, a verb and its object, joined two by two.
inline constexpr std::string_view pergunta_de_permissao = "{host} quer {pedidos}.";
inline constexpr std::string_view dois_pedidos = "{um} e {outro}";
inline constexpr std::string_view usar = "usar";
inline constexpr std::string_view compartilhar = "compartilhar";
inline constexpr std::string_view saber = "saber";
inline constexpr std::string_view sua_camera = "sua câmera";
inline constexpr std::string_view seu_microfone = "seu microfone";
inline constexpr std::string_view sua_tela = "sua tela";
inline constexpr std::string_view sua_localizacao = "sua localização";
inline constexpr std::string_view permitir = "Permitir";
inline constexpr std::string_view bloquear = "Bloquear";

// Downloads: the notice of a failed one, and the names of files that came without a usable one
// (a download; a PDF shown in a window).
inline constexpr std::string_view falha_ao_salvar = "Não foi possível salvar o arquivo. Tente de novo.";
inline constexpr std::string_view arquivo_sem_nome = "arquivo";
inline constexpr std::string_view documento_sem_nome = "documento.pdf";
// The question before the window closes or the program quits while downloads run ("{quantos}"
// is how many, more than one); the answer "Sair" is sair.
inline constexpr std::string_view um_download_em_andamento = "Um download ainda não terminou.";
inline constexpr std::string_view ele_sera_cancelado = "Se você sair agora, ele será cancelado.";
inline constexpr std::string_view downloads_em_andamento = "{quantos} downloads ainda não terminaram.";
inline constexpr std::string_view eles_serao_cancelados = "Se você sair agora, eles serão cancelados.";
inline constexpr std::string_view continuar_baixando = "Continuar baixando";

// The title of a print window whose document has no name.
inline constexpr std::string_view impressao_sem_nome = "Imprimir";

// The update offer: "{publicada}" is the published version, "{instalada}" the program's own.
inline constexpr std::string_view titulo_da_oferta = "Atualização do {produto}";
inline constexpr std::string_view mensagem_da_oferta =
    "Há uma versão nova do programa {produto} ({publicada}). Você está com a {instalada}.\n\n"
    "Baixe e instale por cima: seus dados continuam no sistema.";
inline constexpr std::string_view novidades = "Novidades: {notas}";
inline constexpr std::string_view baixar_agora = "Baixar agora";
inline constexpr std::string_view depois = "Depois";

// Over the page: where a link under the pointer or the keyboard focus leads, when that is not
// the window ("{endereco}" is the link's address).
inline constexpr std::string_view abre_no_navegador = "Abre no navegador: {endereco}";
inline constexpr std::string_view abre_no_email = "Abre no programa de e-mail: {endereco}";
inline constexpr std::string_view abre_no_telefone = "Abre no programa de telefone: {endereco}";
inline constexpr std::string_view abre_nas_mensagens = "Abre no programa de mensagens: {endereco}";

// The question of F7.
inline constexpr std::string_view pergunta_cursor = "Ativar a navegação com cursor?";
inline constexpr std::string_view explicacao_cursor = "Com ela, um cursor se move pelo texto das páginas com as setas do teclado.";
inline constexpr std::string_view ativar = "Ativar";

// The dialog that asks for a server's or a proxy's user name and password; "{host}" is the
// server's host, "{proxy}" the proxy's host and port. Never the server's own words (its realm).
inline constexpr std::string_view entrar_em = "Entrar em {host}";
inline constexpr std::string_view site_pede = "{host} pede um usuário e uma senha.";
inline constexpr std::string_view entrar_no_proxy = "Entrar no proxy {proxy}";
inline constexpr std::string_view proxy_pede = "O proxy da rede, {proxy}, pede um usuário e uma senha para abrir páginas.";
inline constexpr std::string_view nao_aceitos = "O usuário ou a senha não foram aceitos. Tente de novo.";
inline constexpr std::string_view usuario = "Usuário";
inline constexpr std::string_view senha = "Senha";
inline constexpr std::string_view entrar = "Entrar";

// The offer to keep a password that a sign-in sent ("{usuario}" the user name, "{host}" the
// site's), and the names its entries have in the desktop's password manager.
inline constexpr std::string_view salvar_a_senha_de = "Salvar a senha de {usuario} em {host}?";
inline constexpr std::string_view salvar_a_senha_em = "Salvar a senha em {host}?";
inline constexpr std::string_view atualizar_a_senha_de = "Atualizar a senha salva de {usuario}?";
inline constexpr std::string_view atualizar_a_senha = "Atualizar a senha salva?";
inline constexpr std::string_view salvar = "Salvar";
inline constexpr std::string_view atualizar = "Atualizar";
inline constexpr std::string_view agora_nao = "Agora não";
inline constexpr std::string_view nunca_neste_site = "Nunca neste site";
inline constexpr std::string_view senha_no_chaveiro = "{produto} — {usuario} em {host}";
inline constexpr std::string_view senha_no_chaveiro_em = "{produto} — {host}";
inline constexpr std::string_view nunca_no_chaveiro = "{produto} — nunca salvar senhas em {host}";

// The line on the standard error when the program cannot start (no display), before the reason.
inline constexpr std::string_view erro_ao_abrir = "erro ao abrir o {produto}";

// The start page (ui/index.html).
inline constexpr std::string_view abrindo = "Abrindo o {produto}…";
inline constexpr std::string_view sem_conexao = "Sem conexão com a internet. O {produto} precisa da internet para abrir. Confira a rede e tente de novo.";
inline constexpr std::string_view tentar_de_novo = "Tentar de novo";

// The notice shown in place of a page that could not be shown (ui/aviso.html), by its reason;
// the button of the two connection notices is tentar_de_novo.
inline constexpr std::string_view pagina_parou = "A página parou de responder.";
inline constexpr std::string_view recarregar = "Recarregar";
inline constexpr std::string_view conexao_falhou = "Não foi possível abrir a página: a conexão com o {produto} falhou.";
inline constexpr std::string_view conexao_insegura = "Não foi possível abrir a página: a conexão com o {produto} não é segura.";

// `modelo` with each "{name}" of `valores` replaced by its value, in one pass over the model: a
// value is never searched for names itself. Any other "{...}" stays as it is.
std::string preencher(std::string_view modelo,
                      std::initializer_list<std::pair<std::string_view, std::string_view>> valores);

}  // namespace core::textos
