#pragma once
// The custom scheme of the benchmark's programs: the start page's files (index.html, its
// stylesheet and logo.svg) from a folder, with the same content types and the same
// Access-Control-Allow-Origin header as the program's own.
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <string>

namespace bench {

// The folder to serve from; set before the first request.
inline std::string dir;

inline void on_request(WebKitURISchemeRequest* request, gpointer) {
  const gchar* path = webkit_uri_scheme_request_get_path(request);
  std::string name = (path && *path && std::string(path) != "/") ? path : "/index.html";
  gchar* contents = nullptr;
  gsize length = 0;
  const std::string file = dir + name;
  if (!g_file_get_contents(file.c_str(), &contents, &length, nullptr)) {
    g_file_get_contents((dir + "/index.html").c_str(), &contents, &length, nullptr);
    name = "/index.html";
  }
  GInputStream* stream = g_memory_input_stream_new_from_data(contents, static_cast<gssize>(length), g_free);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(length));
  // The types that the program gives these files.
  const char* type = g_str_has_suffix(name.c_str(), ".svg")   ? "image/svg+xml"
                     : g_str_has_suffix(name.c_str(), ".css") ? "text/css"
                                                              : "text/html";
  webkit_uri_scheme_response_set_content_type(response, type);
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Access-Control-Allow-Origin", "orvel://localhost");
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

}  // namespace bench
