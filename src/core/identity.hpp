#pragma once
// Who the application is: what the system and the shell know it by.
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace core {

struct SemanticVersion {
  uint64_t major = 0, minor = 0, patch = 0;
  std::string pre_release, build;
  friend bool operator==(const SemanticVersion&, const SemanticVersion&) = default;
};

// Who the application is to the system and to its users.
struct Identity {
  std::string app_id;  // reverse domain: the session-bus name, the per-user folders, the icon name
  std::string product_name;
  std::string version;
  SemanticVersion semantic_version;
  std::string package_name;
  std::string package_authors;
  std::string package_description;
};

// A strict "MAJOR.MINOR.PATCH[-PRE][+BUILD]" reading of a version text.
std::expected<SemanticVersion, std::string> parse_semantic_version(std::string_view text);

}  // namespace core
