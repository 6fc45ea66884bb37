// Fitting a window's first or remembered size into its monitor's work area.
#include <gtest/gtest.h>

#include "core/window_fit.hpp"

namespace {

using core::window_fit::Fit;
using core::window_fit::Size;

struct FitCase {
  const char* name;
  Size wanted, minimum, area, frame;
  Fit expected;
};

class WindowFit : public testing::TestWithParam<FitCase> {};

TEST_P(WindowFit, KeepsTheWindowWithinTheWorkArea) {
  const FitCase& c = GetParam();
  EXPECT_EQ(core::window_fit::fit(c.wanted, c.minimum, c.area, c.frame), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, WindowFit,
    testing::Values(
        // Room enough: nothing changes, the frame included.
        FitCase{"fits", {1280, 820}, {900, 600}, {1920, 1080}, {0, 37}, {{1280, 820}, {900, 600}}},
        FitCase{"exactly", {1280, 820}, {900, 600}, {1280, 857}, {0, 37}, {{1280, 820}, {900, 600}}},
        // 1920 x 1080 at scale 2: the minimum width still fits, the minimum height gives way.
        FitCase{"scale-2-full-hd", {1280, 820}, {900, 600}, {960, 540}, {0, 0}, {{960, 540}, {900, 540}}},
        FitCase{"scale-2-with-title-bar", {1280, 820}, {900, 600}, {960, 540}, {4, 37}, {{956, 503}, {900, 503}}},
        // 2560 x 1600 at 200 % under a 32-pixel panel: only the height is short.
        FitCase{"laptop-200", {1280, 820}, {900, 600}, {1280, 768}, {0, 37}, {{1280, 731}, {900, 600}}},
        // A remembered size larger than the screen, either way.
        FitCase{"restored-wide", {2400, 700}, {900, 600}, {1920, 1080}, {2, 20}, {{1918, 700}, {900, 600}}},
        FitCase{"restored-tall", {1000, 1500}, {900, 600}, {1920, 1080}, {2, 20}, {{1000, 1060}, {900, 600}}},
        // No minimum stays none; an unknown work area changes nothing; a frame larger than the
        // area leaves one pixel, not less.
        FitCase{"no-minimum", {860, 1000}, {0, 0}, {1920, 1048}, {0, 89}, {{860, 959}, {0, 0}}},
        FitCase{"unknown-area", {1280, 820}, {900, 600}, {0, 0}, {0, 37}, {{1280, 820}, {900, 600}}},
        // A wanted size below the minimum is the minimum, and that is what has to fit.
        FitCase{"below-minimum", {500, 300}, {900, 600}, {800, 500}, {0, 20}, {{800, 480}, {800, 480}}},
        FitCase{"tiny-area", {1280, 820}, {900, 600}, {10, 10}, {20, 20}, {{1, 1}, {1, 1}}}));

TEST(WindowFit, PlacesTheFittedWindowInTheArea) {
  using core::window_fit::Point;
  using core::window_fit::place;
  const core::window_fit::Rect area{0, 32, 1920, 1048};  // under a panel
  EXPECT_EQ(place({1280, 857}, area, {5, 5}, true), (Point{320, 127}));
  // Not centred: moved only as far as needed, and not at all when it lies within.
  EXPECT_EQ(place({1280, 857}, area, {100, 100}, false), (Point{100, 100}));
  EXPECT_EQ(place({1280, 857}, area, {900, 400}, false), (Point{640, 223}));
  EXPECT_EQ(place({1280, 857}, area, {-50, 0}, false), (Point{0, 32}));
  // Larger than the area: the top-left corner stays inside.
  EXPECT_EQ(place({2000, 1100}, area, {300, 300}, false), (Point{0, 32}));
  // A second monitor to the right, and one to the left of the first: centred on its own area.
  EXPECT_EQ(place({800, 600}, {1920, 0, 1280, 1024}, {3100, 900}, false), (Point{2400, 424}));
  EXPECT_EQ(place({800, 600}, {1920, 0, 1280, 1024}, {0, 0}, true), (Point{2160, 212}));
  EXPECT_EQ(place({800, 600}, {-1280, 0, 1280, 1024}, {0, 0}, true), (Point{-1040, 212}));
}

}  // namespace
