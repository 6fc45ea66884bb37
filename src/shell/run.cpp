#include "shell/run.hpp"

#include <pthread.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "policy/permissions.hpp"
#include "printing/imprimir.hpp"
#include "shell/spelling.hpp"

namespace shell {
namespace {

constexpr size_t settings_stack_size = 8 * 1024 * 1024;
constexpr const char* startup_failure = "erro ao abrir o Orvel Lumatra";

[[noreturn]] void stop(const char* message, const std::string& detail) {
  std::fprintf(stderr, "%s: %s\n", message, detail.c_str());
  std::fflush(nullptr);
  _exit(1);
}

// The settings record is built on a thread of its own with an 8 MiB stack.
config::Settings make_settings_on_thread() {
  struct Slot {
    std::expected<config::Settings, std::string> result{std::unexpected("not built")};
  } slot;
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, settings_stack_size);
  pthread_t thread;
  const int rc = pthread_create(
      &thread, &attr,
      [](void* p) -> void* {
        static_cast<Slot*>(p)->result = config::make_settings();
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

void run(int argc, char** argv) {
  platform::AppBuilder builder;
  builder.single_instance(on_second_launch)
      .window_state()
      .opener()
      .dialogs()
      .command_handler(printing::handle_command)
      .notifications(policy::origens_com_notificacoes())
      .spell_checking(idiomas_ortografia(platform::user_language_names()))
      .setup(setup);

  config::Settings settings = make_settings_on_thread();
  platform::Result<platform::App> app = builder.build(std::move(settings), argc, argv);
  if (!app) stop(startup_failure, app.error().message);

  const int status = app->run();
  // A background task still running (an update check waiting for the service) ends with the
  // process; nothing waits for it, and no library clean-up can race with it.
  std::fflush(nullptr);
  _exit(status);
}

}  // namespace shell
