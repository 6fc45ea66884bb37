#include <gtest/gtest.h>

#include "backend.hpp"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  backend_test::application();  // before any test: the toolkit and the engine start once
  return RUN_ALL_TESTS();
}
