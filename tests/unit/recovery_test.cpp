// When a window's page process ends: reload or show the notice; and the notice's address.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/recovery.hpp"
#include "core/text.hpp"

namespace {

using core::Reaction;
constexpr Reaction R = Reaction::reload;
constexpr Reaction A = Reaction::notice;

TEST(ProcessEnds, ReloadsUntilTheThirdEndWithinAMinute) {
  struct Case {
    const char* what;
    std::vector<int> seconds;  // when the process ended, from the first end
    std::vector<Reaction> expected;
  };
  const Case cases[] = {
      {"one end", {0}, {R}},
      {"a second end soon after", {0, 1}, {R, R}},
      {"the third within a minute", {0, 1, 2}, {R, R, A}},
      {"every later one too", {0, 1, 2, 3, 4}, {R, R, A, A, A}},
      {"the third just inside the minute", {0, 30, 59}, {R, R, A}},
      {"the third a minute after the first", {0, 30, 60}, {R, R, R}},
      {"a quiet minute starts over", {0, 1, 2, 100, 101}, {R, R, A, R, R}},
      {"three within the last minute, whatever came before", {0, 1, 2, 50, 55}, {R, R, A, A, A}},
      {"one an hour", {0, 3600, 7200, 10800}, {R, R, R, R}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    core::ProcessEnds quedas;
    const core::Instant t0{std::chrono::hours(1)};
    std::vector<Reaction> got;
    for (int s : c.seconds) got.push_back(quedas.record(t0 + std::chrono::seconds(s)));
    EXPECT_EQ(got, c.expected);
  }
}

TEST(ProcessEnds, TheNoticeAddressCarriesTheReasonAndTheAddressIntact) {
  EXPECT_EQ(core::notice_address("orvel://localhost", core::NoticeReason::process_gone, "https://www.orvellumatra.com.br/entrar"),
            "orvel://localhost/aviso.html?motivo=queda&endereco=https%3A%2F%2Fwww.orvellumatra.com.br%2Fentrar");
  EXPECT_EQ(core::notice_address("orvel://localhost", core::NoticeReason::connection, ""),
            "orvel://localhost/aviso.html?motivo=conexao&endereco=");
  // Characters that would end the parameter, start a fragment or read as an escape.
  const std::string hostile = "https://www.orvellumatra.com.br/a b?x=1&motivo=queda#f%41ç+";
  const std::string url = core::notice_address("orvel://localhost", core::NoticeReason::security, hostile);
  const std::string prefix = "orvel://localhost/aviso.html?motivo=seguranca&endereco=";
  ASSERT_TRUE(url.starts_with(prefix)) << url;
  const std::string encoded = url.substr(prefix.size());
  EXPECT_EQ(encoded.find_first_of("&#?=+ %/:"), encoded.find('%')) << "only escapes may hold special characters";
  EXPECT_EQ(encoded.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_.~%"),
            std::string::npos)
      << encoded;
  EXPECT_EQ(core::percent_decode(encoded), hostile);
}

}  // namespace

namespace core {
void PrintTo(Reaction r, std::ostream* os) { *os << (r == Reaction::notice ? "avisar" : "recarregar"); }
}  // namespace core
