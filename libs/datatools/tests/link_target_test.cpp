// Which link targets may be followed, and where.

#include <gtest/gtest.h>

#include <string>

#include "datatools/link_target.h"

namespace {

using Kind = datatools::LinkTarget::Kind;

TEST(LinkTarget, Classification) {
  const std::string network = "Links to network locations aren't opened.";
  const std::string control = "The link contains control characters.";
  // The message names the scheme in lower case, so "FILE:" is reported as "file". An allowed
  // scheme with nothing after it, such as "mailto:", is refused with the same words.
  auto scheme = [](const char* s) {
    return std::string("Links of type \"") + s +
           ":\" aren't opened. Only http, https and mailto links are allowed.";
  };
  struct Case {
    std::string target;
    Kind kind;
    // For a refused target this is the message; otherwise it is the target with its ends trimmed
    // and its case kept.
    std::string text;
  } cases[] = {
      {"  https://example.com/a b  ", Kind::External, "https://example.com/a b"},
      {"HTTP://EXAMPLE.COM", Kind::External, "HTTP://EXAMPLE.COM"},
      {"mailto:ann@example.com", Kind::External, "mailto:ann@example.com"},
      {"mailto:", Kind::Refused, scheme("mailto")},
      {"https:   ", Kind::Refused, scheme("https")},
      {"ftp://example.com", Kind::Refused, scheme("ftp")},
      {"FILE:///etc/passwd", Kind::Refused, scheme("file")},
      {"javascript:alert(1)", Kind::Refused, scheme("javascript")},
      {"C:\\Users\\me\\run.exe", Kind::Refused, scheme("c")},
      {"\\\\server\\share\\x.xlsx", Kind::Refused, network},
      {"//server/share", Kind::Refused, network},
      {"\\folder\\x.xlsx", Kind::Internal, "\\folder\\x.xlsx"},
      {"https://exa\tmple.com", Kind::Refused, control},
      {"https://exa\u0085mple.com", Kind::Refused, control},
      {"https://example.com/\u0085", Kind::External, "https://example.com/"},  // trimmed first
      {"\thttps://example.com\n", Kind::External, "https://example.com"},
      {"B7", Kind::Internal, "B7"},
      {"A:C", Kind::Internal, "A:C"},
      {"Sheet2!B7", Kind::Internal, "Sheet2!B7"},
      {"Sheet2!A1:B2", Kind::Internal, "Sheet2!A1:B2"},
      {"Totals", Kind::Internal, "Totals"},
      {":x", Kind::Internal, ":x"},
      {"1http://x", Kind::Internal, "1http://x"},
  };
  for (const Case& c : cases) {
    const datatools::LinkTarget got = datatools::classify_link_target(c.target);
    EXPECT_EQ(got.kind, c.kind) << c.target;
    EXPECT_EQ(got.text, c.text) << c.target;
  }
  // Ten megabytes of text are classified without trouble.
  const std::string huge = "https://example.com/" + std::string(10 << 20, 'a');
  // The target is 20 + 10,485,760 characters long, so a length limit or a recursion per character
  // would show here.
  EXPECT_EQ(datatools::classify_link_target(huge).kind, Kind::External);
  // An underscore can't occur in a scheme name, while letters, digits, plus, dot and minus can.
  EXPECT_TRUE(datatools::has_non_scheme_char("a_b"));
  EXPECT_FALSE(datatools::has_non_scheme_char("svn+ssh.x-1"));
}

}  // namespace
