#include <gtest/gtest.h>
#include "config/assets.hpp"
#include "config/asset_table.hpp"
TEST(Assets, Placeholder) { EXPECT_TRUE(config::asset_table::get("/index.html")); }
