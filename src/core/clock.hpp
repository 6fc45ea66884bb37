#pragma once
// The time the rules are given: a point on the monotonic clock, and where it comes from.
#include <chrono>
#include <functional>

namespace core {

using Instant = std::chrono::steady_clock::time_point;
using Clock = std::function<Instant()>;

}  // namespace core
