#pragma once
// The settings record: everything about the program that is settled when it is built.
#include <cstdint>
#include <string>

#include "core/capacidades.hpp"
#include "core/icon.hpp"

namespace core {

struct SemanticVersion {
  uint64_t major = 0, minor = 0, patch = 0;
  std::string pre_release, build;
  friend bool operator==(const SemanticVersion&, const SemanticVersion&) = default;
};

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
  std::string asset_origin;  // asset_scheme://host of the embedded pages

  std::string main_window_title;
  std::string print_command;     // the one command that pages may call
  std::string service_base_url;  // scheme and host of the service, no trailing "/"
  std::string platform_word;     // the desktop object's `sistema`
  bool developer_tools = false;  // the engine's web inspector in the windows (debug builds)
};

// A strict "MAJOR.MINOR.PATCH[-PRE][+BUILD]" reading of a version text.
std::expected<SemanticVersion, std::string> parse_semantic_version(std::string_view text);

// Builds the record from the build constants. The inputs are constants, so a failure here is a
// fault of the build itself.
std::expected<Settings, std::string> make_settings();

inline constexpr std::string_view main_window_label = "principal";

}  // namespace core
