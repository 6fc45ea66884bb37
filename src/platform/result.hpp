#pragma once
// What a fallible platform call returns: the value, or an error with a readable message.
#include <expected>
#include <string>

namespace platform {

struct Error {
  std::string message;
};
template <class T>
using Result = std::expected<T, Error>;

}  // namespace platform
