#pragma once
// The capability set: which page command may run, from which window or web view, for which page
// origin. Every call over the command bridge is checked against it before any handler runs.
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/url.hpp"

namespace core {

// "*" matches any run of characters; every other character matches itself.
bool glob_match(std::string_view pattern, std::string_view text);

// An address pattern in the URL Pattern form "<protocol>://<hostname>[:<port>]<path>[?<query>][#<fragment>]",
// with "*" wildcards. Parsing makes three adjustments: an empty or missing query and an empty or
// missing fragment become "*", and an empty, missing or "/" path becomes "*". User name and
// password are not part of the pattern text and match anything; a missing port matches only a
// URL without an explicit (non-default) port.
struct UrlPattern {
  std::string text;
  std::string protocol;
  std::string hostname;
  std::string port;
  std::string pathname;
  std::string search;
  std::string hash;

  static std::expected<UrlPattern, std::string> parse(std::string_view text);
  bool matches(const Url& url) const;
};

struct OrigemDaConcessao {
  bool local = false;                // a page served from the asset origin
  std::optional<UrlPattern> remota;  // a remote page whose address satisfies the pattern
};

struct Concessao {
  std::string comando;
  OrigemDaConcessao origem;
  std::vector<std::string> janelas;  // glob patterns of window labels
  std::vector<std::string> visoes;   // glob patterns of web-view labels
};

// Who is calling: the command, the labels of the calling page's window and web view, and the
// web view's current address as the engine reports it when the call arrives.
struct Chamada {
  std::string_view comando;
  std::string_view janela;
  std::string_view visao;
  std::string_view endereco;
};

struct Capacidades {
  std::string origem_local;  // scheme://host of the embedded pages
  std::vector<Concessao> negar;
  std::vector<Concessao> permitir;

  bool permite(const Chamada& chamada) const;
};

}  // namespace core
