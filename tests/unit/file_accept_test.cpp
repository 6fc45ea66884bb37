// A file input's accept list as a chooser's filter.
#include <gtest/gtest.h>

#include "core/file_accept.hpp"

namespace {

using core::AcceptList;

TEST(AcceptList, ExtensionsAndMimeTypes) {
  const struct {
    const char* accept;
    AcceptList expected;
  } cases[] = {
      {".pdf,.xml", {{"pdf", "xml"}, {}}},
      {" .PDF , .Xml ", {{"pdf", "xml"}, {}}},
      {"image/png,image/*,.jpg", {{"jpg"}, {"image/png", "image/*"}}},
      {"Application/PDF", {{}, {"application/pdf"}}},
      {".tar.gz", {{"tar.gz"}, {}}},
      {".pdf,.PDF,.pdf", {{"pdf"}, {}}},
      {"", {}},
      {",,, ,", {}},
      {"pdf", {}},          // neither an extension nor a type
      {".", {}},            // a dot alone
      {".p*f,.[a]", {}},    // pattern characters would widen the filter
      {". pdf", {}},        // a space after the dot
      {"*/*", {}},          // no type
      {"image/", {}},       // no subtype
      {"/png", {}},         // no type
      {"image/p/ng", {}},   // two slashes
      {"text/plain;charset=utf-8", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(core::accept_list(c.accept), c.expected) << '"' << c.accept << '"';
}

TEST(AcceptList, ExtensionPatternsMatchAnyCase) {
  EXPECT_EQ(core::extension_pattern("pdf"), "*.[pP][dD][fF]");
  EXPECT_EQ(core::extension_pattern("tar.gz"), "*.[tT][aA][rR].[gG][zZ]");
  EXPECT_EQ(core::extension_pattern("mp3"), "*.[mM][pP]3");
}

}  // namespace
