#pragma once
// What a window does when its page can no longer be shown: the engine's process behind it ended
// (a crash, the out-of-memory killer, a memory limit) or a load of a page failed. Pure rules:
// the clock comes in as a parameter.
#include <chrono>
#include <deque>
#include <string>
#include <string_view>

namespace core {

using Instante = std::chrono::steady_clock::time_point;

// A page whose process ends is loaded again at once; a page that ends it again and again (one
// that makes the engine crash on purpose) must not keep the window in a loop of reloads, so
// from the third end within a minute on, the window shows a notice instead.
inline constexpr std::size_t quedas_ate_o_aviso = 3;
inline constexpr std::chrono::seconds janela_das_quedas{60};

enum class Reacao { recarregar, avisar };

// The ends of one window's process, most recent last.
class Quedas {
 public:
  // Notes an end at `agora` (never earlier than the one before) and says what to do.
  Reacao registrar(Instante agora);

 private:
  std::deque<Instante> recentes_;
};

// Why the notice page shows.
enum class Motivo {
  queda,      // the page stopped responding: "A página parou de responder." / "Recarregar"
  conexao,    // the page could not be loaded: no connection, name, refused, cut off
  seguranca,  // the page's secure connection could not be checked
};

// The address of the notice page on the asset origin: its reason and the address that its
// button loads again (percent-encoded, so any address survives as it is).
std::string endereco_do_aviso(std::string_view asset_origin, Motivo motivo, std::string_view endereco);

}  // namespace core
