#pragma once
// The settings record: everything about the program that is settled when it is built.
#include <cstdint>
#include <string>

#include "config/capabilities.hpp"

namespace config {

struct SemanticVersion {
  uint64_t major = 0, minor = 0, patch = 0;
  std::string pre_release, build;
  friend bool operator==(const SemanticVersion&, const SemanticVersion&) = default;
};

struct Icon {
  int width;
  int height;
  const unsigned char* rgba;  // width * height * 4 bytes, rows top to bottom, not premultiplied
};

// The 32x32 default window icon and its 64x64 form (for scale 2 and window managers that show
// larger icons), generated at build time from the drawn icons.
extern const Icon default_window_icon;
extern const Icon default_window_icon_2x;

struct Identity {
  std::string product_name;
  std::string version;
  SemanticVersion semantic_version;
  std::string identifier;
  std::string package_name;
  std::string package_authors;
  std::string package_description;
};

struct Settings {
  Identity identity;
  Icon default_icon;
  Icon default_icon_2x;
  CapabilitySet capabilities;
  std::string asset_scheme;
  std::string asset_host;
  std::string asset_origin;  // asset_scheme://asset_host
};

// A strict "MAJOR.MINOR.PATCH[-PRE][+BUILD]" reading of a version text.
std::expected<SemanticVersion, std::string> parse_semantic_version(std::string_view text);

// Builds the record from the build constants. The inputs are constants, so a failure here is a
// fault of the build itself.
std::expected<Settings, std::string> make_settings();

// The command that the program offers to pages.
inline constexpr std::string_view print_command = "imprimir";
inline constexpr std::string_view main_window_label = "principal";

}  // namespace config
