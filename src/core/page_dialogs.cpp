#include "core/page_dialogs.hpp"

namespace core {

std::string titulo_do_dialogo(std::string_view endereco, std::string_view produto) {
  const std::optional<Url> url = parse_url(endereco);
  if (!url || !url->host || (url->scheme != "https" && url->scheme != "http")) return std::string(produto);
  return *url->host;
}

TextosDialogo textos_do_dialogo(TipoDialogo tipo, std::string_view titulo, std::string_view mensagem,
                                bool oferecer_impedir) {
  TextosDialogo t;
  t.titulo = std::string(titulo);
  t.mensagem = std::string(mensagem);
  t.confirmar = "OK";
  switch (tipo) {
    case TipoDialogo::aviso:
      break;
    case TipoDialogo::confirmacao:
      t.cancelar = "Cancelar";
      break;
    case TipoDialogo::pergunta:
      t.cancelar = "Cancelar";
      t.campo = true;
      break;
    case TipoDialogo::saida:
      t.titulo = "Sair desta página?";
      t.mensagem = "As alterações que você fez talvez não sejam salvas.";
      t.confirmar = "Sair";
      t.cancelar = "Cancelar";
      t.cancelar_e_padrao = true;
      return t;
  }
  if (oferecer_impedir) t.impedir = std::string(texto_impedir);
  return t;
}

DialogosDaJanela::Acao DialogosDaJanela::ao_abrir(std::uint64_t documento, Instante agora) {
  if (!conhecido_ || documento != documento_) {
    conhecido_ = true;
    documento_ = documento;
    ultimo_fechado_.reset();
    impedido_ = false;
  }
  if (impedido_) return Acao::responder_sem_mostrar;
  if (ultimo_fechado_ && agora - *ultimo_fechado_ < intervalo_entre_dialogos) return Acao::mostrar_com_impedir;
  return Acao::mostrar;
}

void DialogosDaJanela::ao_fechar(std::uint64_t documento, Instante agora, bool impedir) {
  if (!conhecido_ || documento != documento_) return;
  ultimo_fechado_ = agora;
  if (impedir) impedido_ = true;
}

}  // namespace core
