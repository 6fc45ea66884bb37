#include "app/run.hpp"

#include <pthread.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/imprimir.hpp"
#include "core/asset_table.hpp"
#include "core/permissoes.hpp"
#include "core/ortografia.hpp"
#include "core/textos.hpp"

// LeakSanitizer checks at exit, which _exit skips; a sanitized build runs the check itself.
#if defined(__SANITIZE_ADDRESS__)
#define ORVEL_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVEL_LEAK_CHECK 1
#endif
#endif
#ifdef ORVEL_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace app {
namespace {

// Ends the process at once, whatever other threads are doing. In a sanitized build the leak
// check runs first; a leak is reported (the report fails the tests) but does not change the
// exit status.
[[noreturn]] void end_process(int status) {
  std::fflush(nullptr);
#ifdef ORVEL_LEAK_CHECK
  __lsan_do_recoverable_leak_check();
#endif
  _exit(status);
}

constexpr size_t settings_stack_size = size_t{8} * 1024 * 1024;
[[noreturn]] void stop(const std::string& message, const std::string& detail) {
  std::fprintf(stderr, "%s: %s\n", message.c_str(), detail.c_str());
  end_process(1);
}

// The settings record is built on a thread of its own with an 8 MiB stack.
core::Configuracao configuracao_on_thread() {
  struct Slot {
    std::expected<core::Configuracao, std::string> result{std::unexpected("not built")};
  } slot;
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, settings_stack_size);
  pthread_t thread;
  const int rc = pthread_create(
      &thread, &attr,
      [](void* p) -> void* {
        static_cast<Slot*>(p)->result = core::montar_configuracao();
        return nullptr;
      },
      &slot);
  pthread_attr_destroy(&attr);
  if (rc != 0) stop("unable to create thread with 8MiB stack", std::strerror(rc));
  pthread_join(thread, nullptr);
  if (!slot.result) {
    // The record is made of constants only: a failure is a fault of the build.
    std::fprintf(stderr, "orvel-lumatra: invalid settings: %s\n", slot.result.error().c_str());
    std::abort();
  }
  return std::move(*slot.result);
}

}  // namespace

platform::AppConfig platform_config(const core::Configuracao& configuracao) {
  platform::AppConfig config;
  config.identity = configuracao.identidade;
  config.capacidades = configuracao.capacidades;
  config.assets.scheme = configuracao.esquema_local;
  config.assets.origin = configuracao.origem_local;
  config.assets.lookup = core::asset_table::get;
  config.default_icon = configuracao.icone_padrao;
  config.default_icon_2x = configuracao.icone_padrao_2x;
  return config;
}

int run(int argc, char** argv) {
  // Filled in below, before the event loop can call anything that reads it; never changed after.
  auto configuracao = std::make_shared<core::Configuracao>();

  platform::AppBuilder builder;
  builder.single_instance(on_second_launch)
      .window_state()
      .opener()
      .dialogs()
      .command_handler([configuracao](platform::App& app, const platform::Invocation& call) {
        return handle_command(app, *configuracao, call);
      })
      .spell_checking(core::idiomas_ortografia(platform::user_language_names()))
      .setup([configuracao](platform::App& app) { return setup(app, *configuracao); })
      .quit_on_session_signals()
      .desktop_preferences();

  *configuracao = configuracao_on_thread();
  // The origins of the one decision on notifications (the permission hooks apply it to every
  // request and to every notification shown), for the engine to know before any page asks.
  builder.notifications(core::origens_com_notificacoes(*configuracao));
  // The service's passwords, in the desktop's store under a schema named after the program.
  builder.saved_credentials(configuracao->identidade.app_id + ".Senha");
  platform::Result<platform::App> app = builder.build(platform_config(*configuracao), argc, argv);
  if (!app)
    stop(core::textos::preencher(core::textos::erro_ao_abrir, {{"produto", configuracao->identidade.product_name}}),
         app.error().message);
  // A later launch: the running copy has its command line, and this one ends as it answered.
  if (app->handed_over()) return app->run();

  const int status = app->run();
  // A background task still running (an update check waiting for the service) ends with the
  // process; nothing waits for it, and no library clean-up can race with it.
  end_process(status);
}

}  // namespace app
