// The scenario store's text cut into formula string literals.

#include <gtest/gtest.h>

#include <string>

#include "whatif/scenario_quoted_text.h"

TEST(ScenarioPieces, CutsByCharactersAndDoublesQuotes) {
  const std::string long_text(600, 'a');
  auto pieces = whatif::quoted_text_pieces(long_text, 250);
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_EQ(pieces[0], "\"" + std::string(250, 'a') + "\"");
  EXPECT_EQ(pieces[2], "\"" + std::string(100, 'a') + "\"");

  auto json_piece = whatif::quoted_text_pieces(R"({"a":"b"})", 250);
  ASSERT_EQ(json_piece.size(), 1u);
  EXPECT_EQ(json_piece[0], R"("{""a"":""b""}")");

  EXPECT_TRUE(whatif::quoted_text_pieces("", 250).empty());
  // Characters, not bytes: three two-byte letters cut two and one.
  auto wide = whatif::quoted_text_pieces("äöü", 2);
  ASSERT_EQ(wide.size(), 2u);
  EXPECT_EQ(wide[0], "\"äö\"");
  EXPECT_EQ(wide[1], "\"ü\"");
}
