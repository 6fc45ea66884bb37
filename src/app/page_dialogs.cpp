#include "app/page_dialogs.hpp"

#include <memory>

namespace app {
namespace {

core::TipoDialogo tipo_de(platform::PageDialogKind kind) {
  switch (kind) {
    case platform::PageDialogKind::alert: return core::TipoDialogo::aviso;
    case platform::PageDialogKind::confirm: return core::TipoDialogo::confirmacao;
    case platform::PageDialogKind::prompt: return core::TipoDialogo::pergunta;
    case platform::PageDialogKind::leave: return core::TipoDialogo::saida;
  }
  return core::TipoDialogo::aviso;
}

platform::PageDialog dialogo_de(const core::TextosDialogo& t, const std::string& texto_inicial) {
  platform::PageDialog d;
  d.title = t.titulo;
  d.message = t.mensagem;
  d.confirm_label = t.confirmar;
  d.cancel_label = t.cancelar;
  d.cancel_is_default = t.cancelar_e_padrao;
  if (t.campo) d.entry_text = texto_inicial;
  d.check_label = t.impedir;
  return d;
}

}  // namespace

platform::PageDialogHook dialogos_da_pagina(std::string produto, RelogioDialogos agora) {
  auto estado = std::make_shared<core::DialogosDaJanela>();
  return [estado, produto = std::move(produto), agora = std::move(agora)](
             platform::App&, platform::Window& janela, const platform::PageDialogRequest& pedido,
             std::function<void(platform::PageDialogAnswer)> responder) {
    const core::TipoDialogo tipo = tipo_de(pedido.kind);
    if (tipo == core::TipoDialogo::saida) {
      janela.show_page_dialog(dialogo_de(core::textos_do_dialogo(tipo, {}, {}, false), {}),
                              [responder = std::move(responder)](const platform::PageDialogResult& r) {
                                responder({.confirmed = r.confirmed, .text = {}});
                              });
      return;
    }
    const auto acao = estado->ao_abrir(pedido.document, agora());
    if (acao == core::DialogosDaJanela::Acao::responder_sem_mostrar) {
      responder({});
      return;
    }
    const std::string titulo = core::titulo_do_dialogo(pedido.page_address, produto);
    const core::TextosDialogo textos = core::textos_do_dialogo(
        tipo, titulo, pedido.message, acao == core::DialogosDaJanela::Acao::mostrar_com_impedir);
    janela.show_page_dialog(dialogo_de(textos, pedido.default_text),
                            [estado, agora, documento = pedido.document,
                             responder = std::move(responder)](const platform::PageDialogResult& r) {
                              estado->ao_fechar(documento, agora(), r.checked);
                              responder({.confirmed = r.confirmed, .text = r.text});
                            });
  };
}

}  // namespace app
