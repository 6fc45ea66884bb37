// The desktop object script, the zoom steps and the settings record.
#include <gtest/gtest.h>

#include "core/settings.hpp"
#include "core/desktop_object.hpp"
#include "core/zoom.hpp"

namespace {

TEST(DesktopObject, IsOneFrozenAssignment) {
  EXPECT_EQ(core::desktop_object_script("1.0.0", "linux"),
            "window.__ORVEL_DESKTOP__ = Object.freeze({ versao: \"1.0.0\", sistema: \"linux\" });");
}

TEST(DesktopObject, EscapesItsValues) {
  EXPECT_EQ(core::desktop_object_script("1\"0\\", "a\nb"),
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

TEST(Settings, IdentityFromTheBuild) {
  const auto s = core::make_settings();
  ASSERT_TRUE(s) << s.error();
  EXPECT_EQ(s->identity.product_name, "Orvel Lumatra");
  EXPECT_EQ(s->identity.version, "1.0.0");
  EXPECT_EQ(s->identity.semantic_version, (core::SemanticVersion{1, 0, 0, "", ""}));
  EXPECT_EQ(s->identity.identifier, "br.com.orvellumatra.desktop");
  EXPECT_EQ(s->identity.package_name, "orvel-lumatra");
  EXPECT_EQ(s->identity.package_description, "Programa do Orvel Lumatra para Windows e Mac");
  EXPECT_EQ(s->asset_origin, "orvel://localhost");
  EXPECT_EQ(s->default_icon.width, 32);
  EXPECT_EQ(s->default_icon.height, 32);
}

TEST(Settings, SemanticVersionIsStrict) {
  EXPECT_TRUE(core::parse_semantic_version("1.2.3-rc.1+b5"));
  for (const char* bad : {"", "1", "1.2", "1.2.3.4", "01.2.3", "1.x.3", "1..3", " 1.2.3"})
    EXPECT_FALSE(core::parse_semantic_version(bad)) << bad;
}

}  // namespace
