#pragma once
#include <string>
#include <vector>

#include "core/configuracao.hpp"
#include "platform/app.hpp"

namespace app {

// The whole start of the program: builds the application and runs its event loop. Ends the
// process when the loop ends; returns only from a launch that was handed over to the copy that
// was running already, with the status to exit with.
int run(int argc, char** argv);

// What the platform is given of the settings record.
platform::AppConfig platform_config(const core::Configuracao& configuracao);

// Called once when the event loop is ready: the main window and the update check.
platform::Result<void> setup(platform::App& app, const core::Configuracao& configuracao);

// Called in the running copy for each later launch of the program.
void on_second_launch(platform::App& app, const std::vector<std::string>& args, const std::string& cwd);

}  // namespace app
