#pragma once
// A plain HTTP client: one GET with an overall deadline, for work off the UI thread.
#include <chrono>
#include <string>
#include <vector>

#include "platform/result.hpp"

namespace platform::http {

struct Request {
  std::string url;
  // One deadline for everything: name resolution, connecting, TLS, redirects and the body.
  std::chrono::milliseconds deadline{15000};
  // Redirects followed in a row; one more redirect response fails the request.
  long max_redirects = 4;
  // Schemes that the request and its redirects may use.
  std::vector<std::string> protocols = {"http", "https"};
};

struct Response {
  long status = 0;  // of the final response
  std::string body;
};

// Sends the request and waits for the whole answer. No proxy is used, whatever the environment
// says; server certificates are checked against the system's trusted roots. Any status counts
// as an answer: the caller decides what an error status means. Any thread.
Result<Response> get(const Request& request);

}  // namespace platform::http
