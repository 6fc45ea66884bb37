// The desktop object script, the zoom steps and the settings record.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/configuracao.hpp"
#include "core/objeto_desktop.hpp"
#include "core/zoom.hpp"

namespace {

TEST(DesktopObject, IsOneFrozenAssignment) {
  EXPECT_EQ(core::script_do_objeto_desktop("1.0.0", "linux"),
            "window.__ORVEL_DESKTOP__ = Object.freeze({ versao: \"1.0.0\", sistema: \"linux\" });");
}

TEST(DesktopObject, EscapesItsValues) {
  EXPECT_EQ(core::script_do_objeto_desktop("1\"0\\", "a\nb"),
            "window.__ORVEL_DESKTOP__ = Object.freeze({ versao: \"1\\\"0\\\\\", sistema: \"a\\nb\" });");
}

TEST(Zoom, StepsStayOnTheGridAndWithinLimits) {
  using core::ZoomStep;
  double z = 1.0;
  for (int i = 0; i < 4; ++i) z = core::next_zoom(z, ZoomStep::out);
  EXPECT_DOUBLE_EQ(z, 0.2);
  EXPECT_DOUBLE_EQ(core::next_zoom(z, ZoomStep::out), 0.2);  // never below 0.2
  for (int i = 0; i < 4; ++i) z = core::next_zoom(z, ZoomStep::in);
  EXPECT_DOUBLE_EQ(z, 1.0);  // back to exactly 1 after the same number of steps
  for (int i = 0; i < 100; ++i) z = core::next_zoom(z, ZoomStep::in);
  EXPECT_DOUBLE_EQ(z, 10.0);  // never above 10
  EXPECT_DOUBLE_EQ(core::next_zoom(z, ZoomStep::reset), 1.0);
  EXPECT_DOUBLE_EQ(core::next_zoom(1.0, ZoomStep::in), 1.2);
}

// Deltas of one gesture, one after the other; the steps that each gives and what is left at the
// end.
struct SmoothCase {
  const char* name;
  std::vector<double> deltas;
  std::vector<int> steps;
  double left;
};

class SmoothZoomTable : public testing::TestWithParam<SmoothCase> {};

TEST_P(SmoothZoomTable, StepsOncePerWholeNotch) {
  const SmoothCase& c = GetParam();
  double pending = 0.0;
  std::vector<int> steps;
  for (double d : c.deltas) {
    const core::SmoothZoom z = core::smooth_zoom(pending, d);
    steps.push_back(z.steps);
    pending = z.pending;
  }
  EXPECT_EQ(steps, c.steps) << c.name;
  EXPECT_NEAR(pending, c.left, 1e-9) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, SmoothZoomTable,
    testing::Values(
        // A wheel click that comes as a smooth delta is one step, each way.
        SmoothCase{"click-down", {1.0}, {1}, 0.0}, SmoothCase{"click-up", {-1.0}, {-1}, 0.0},
        // A touchpad sends many small deltas: one step per whole notch, not per event.
        SmoothCase{"touchpad-tenths", {0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, 0.0},
        SmoothCase{"touchpad-up", {-0.4, -0.4, -0.4, -0.4, -0.4}, {0, 0, -1, 0, -1}, 0.0},
        SmoothCase{"carry-over", {0.7, 0.7, 0.7}, {0, 1, 1}, 0.1},
        // A large delta is as many steps as it has whole notches, and never more than the
        // range can use.
        SmoothCase{"fling", {3.5}, {3}, 0.5}, SmoothCase{"huge", {1e9}, {64}, 0.0},
        // Turning back drops what was gathered the other way.
        SmoothCase{"turn-back", {0.9, -0.5, -0.6}, {0, 0, -1}, -0.1},
        SmoothCase{"turn-back-up", {-0.9, 0.5, 0.6}, {0, 0, 1}, 0.1},
        // Nothing, or no number, takes no step and keeps nothing.
        SmoothCase{"zero", {0.0}, {0}, 0.0}, SmoothCase{"nan", {0.5, std::nan("")}, {0, 0}, 0.0}));

TEST(Configuracao, IdentityFromTheBuild) {
  const auto s = core::montar_configuracao();
  ASSERT_TRUE(s) << s.error();
  EXPECT_EQ(s->identidade.product_name, "Orvel Lumatra");
  EXPECT_EQ(s->identidade.version, "1.0.0");
  EXPECT_EQ(s->identidade.semantic_version, (core::SemanticVersion{1, 0, 0, "", ""}));
  EXPECT_EQ(s->identidade.app_id, "br.com.orvellumatra.desktop");
  EXPECT_EQ(s->identidade.package_name, "orvel-lumatra");
  EXPECT_EQ(s->identidade.package_description, "Programa do Orvel Lumatra para Windows e Mac");
  EXPECT_EQ(s->origem_local, "orvel://localhost");
  EXPECT_EQ(s->icone_padrao.width, 32);
  EXPECT_EQ(s->icone_padrao.height, 32);
  EXPECT_EQ(s->icone_padrao_2x.width, 64);
  EXPECT_EQ(s->icone_padrao_2x.height, 64);
}

TEST(Configuracao, SemanticVersionIsStrict) {
  EXPECT_TRUE(core::parse_semantic_version("1.2.3-rc.1+b5"));
  for (const char* bad : {"", "1", "1.2", "1.2.3.4", "01.2.3", "1.x.3", "1..3", " 1.2.3"})
    EXPECT_FALSE(core::parse_semantic_version(bad)) << bad;
}

}  // namespace
