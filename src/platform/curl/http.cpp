// The HTTP client over libcurl.
#include "platform/http.hpp"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace platform::http {
namespace {

struct EasyDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
using Easy = std::unique_ptr<CURL, EasyDeleter>;

// libcurl's global state is set up once per process, on whichever thread asks first, and never
// torn down: the process ends without waiting for requests still in flight.
bool global_ready() {
  static std::once_flag once;
  static bool ready = false;
  std::call_once(once, [] { ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
  return ready;
}

size_t collect(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

std::string joined(const std::vector<std::string>& words) {
  std::string out;
  for (const auto& w : words) {
    if (!out.empty()) out += ',';
    out += w;
  }
  return out;
}

}  // namespace

Result<Response> get(const Request& request) {
  if (!global_ready()) return std::unexpected(Error{"the HTTP library could not be initialised"});
  Easy easy(curl_easy_init());
  if (!easy) return std::unexpected(Error{"no HTTP handle"});
  CURL* c = easy.get();

  Response response;
  char error[CURL_ERROR_SIZE] = {};
  const std::string protocols = joined(request.protocols);
  bool set = true;
  const auto opt = [&](CURLoption option, auto value) { set = set && curl_easy_setopt(c, option, value) == CURLE_OK; };
  opt(CURLOPT_URL, request.url.c_str());
  opt(CURLOPT_HTTPGET, 1L);
  opt(CURLOPT_NOSIGNAL, 1L);  // no SIGALRM for resolver time-outs: this runs beside other threads
  opt(CURLOPT_TIMEOUT_MS, static_cast<long>(request.deadline.count()));
  opt(CURLOPT_FOLLOWLOCATION, 1L);
  opt(CURLOPT_MAXREDIRS, request.max_redirects);
  opt(CURLOPT_PROTOCOLS_STR, protocols.c_str());
  opt(CURLOPT_REDIR_PROTOCOLS_STR, protocols.c_str());
  // An empty proxy turns proxies off, also those that the environment names.
  opt(CURLOPT_PROXY, "");
  opt(CURLOPT_NOPROXY, "*");
  opt(CURLOPT_SSL_VERIFYPEER, 1L);
  opt(CURLOPT_SSL_VERIFYHOST, 2L);
  opt(CURLOPT_WRITEFUNCTION, collect);
  opt(CURLOPT_WRITEDATA, &response.body);
  opt(CURLOPT_ERRORBUFFER, error);
  if (!set) return std::unexpected(Error{"the HTTP request could not be set up"});

  const CURLcode rc = curl_easy_perform(c);
  if (rc != CURLE_OK) return std::unexpected(Error{*error ? std::string(error) : std::string(curl_easy_strerror(rc))});
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &response.status);
  return response;
}

}  // namespace platform::http
