// Shadows libcurl's header for the layers that must not use it: only the platform's curl
// backend talks HTTP.
#error "libcurl belongs to src/platform/curl; this layer reaches HTTP through platform/http.hpp"
