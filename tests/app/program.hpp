#pragma once
// The program's settings record and a fake application built from it, as the program's start builds
// the real one.
#include <gtest/gtest.h>

#include "app/run.hpp"
#include "core/configuracao.hpp"
#include "platform/fake/fake.hpp"

struct ProgramTest : ::testing::Test {
  core::Configuracao configuracao = *core::montar_configuracao();
  std::shared_ptr<platform::AppRecord> record = platform::fake::make_app(app::platform_config(configuracao));
  platform::App handle{record};

  void SetUp() override { platform::fake::reset_http(); }

  const platform::WindowRecord& only_window() const {
    EXPECT_EQ(record->built.size(), 1u);
    return *record->built.at(0);
  }

  // A bare main window, for hooks that the test calls itself.
  std::shared_ptr<platform::WindowRecord> bare_main_window() {
    platform::WindowOptions options;
    options.label = "principal";
    EXPECT_TRUE(handle.build_window(options));
    return record->windows.at("principal");
  }
};
