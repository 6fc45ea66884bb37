#include <gtest/gtest.h>

#include "backend.hpp"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  backend_test::application();  // before any test: the toolkit and the engine start once
  const int status = RUN_ALL_TESTS();
  // The test's own home folder (web data, cache, compiled rules) goes with it.
  if (const gchar* home = g_getenv("HOME"); home && g_str_has_prefix(home, g_get_tmp_dir())) {
    const gchar* argv_rm[] = {"rm", "-rf", home, nullptr};
    g_spawn_sync(nullptr, const_cast<gchar**>(argv_rm), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, nullptr,
                 nullptr, nullptr);
  }
  return status;
}
