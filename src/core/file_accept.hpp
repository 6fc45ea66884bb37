#pragma once
// A file input's accept list, as a file chooser's filter.
#include <string>
#include <string_view>
#include <vector>

namespace core {

struct AcceptList {
  std::vector<std::string> extensions;  // lower case, without the dot: "pdf"
  std::vector<std::string> mime_types;  // lower case: "image/png", "image/*"
  bool empty() const { return extensions.empty() && mime_types.empty(); }
  friend bool operator==(const AcceptList&, const AcceptList&) = default;
};

// The entries of an accept attribute (".pdf,.XML, image/*"), separated by commas: ".ext" names
// an extension, "type/subtype" a MIME type ("type/*" every subtype). Entries that are neither,
// and repeated ones, are left out.
AcceptList accept_list(std::string_view accept);

// A file-name pattern for an extension that matches it in any case: "pdf" → "*.[pP][dD][fF]".
std::string extension_pattern(std::string_view extension);

}  // namespace core
