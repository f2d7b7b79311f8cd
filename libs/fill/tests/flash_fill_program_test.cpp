#include "fill/flash_fill_program.h"

#include <gtest/gtest.h>

namespace fill {
namespace {

using Kind = FlashFillStep::Kind;

FlashFillStep token(int32_t index, FlashFillCase c = FlashFillCase::AsIs) {
  return {Kind::Token, index, c, {}};
}
FlashFillStep initial(int32_t index, FlashFillCase c) { return {Kind::Initial, index, c, {}}; }
FlashFillStep literal(std::string text) { return {Kind::Literal, 0, FlashFillCase::AsIs, std::move(text)}; }

TEST(FlashFillTokenCase, FourCaseChanges) {
  EXPECT_EQ(flash_fill_token_case("mIxEd", FlashFillCase::AsIs), "mIxEd");
  EXPECT_EQ(flash_fill_token_case("straße", FlashFillCase::Upper), "STRASSE");
  EXPECT_EQ(flash_fill_token_case("ÉCOLE", FlashFillCase::Lower), "école");
  EXPECT_EQ(flash_fill_token_case("éCOLE", FlashFillCase::Proper), "École");
  EXPECT_EQ(flash_fill_token_case("", FlashFillCase::Proper), "");
}

TEST(ApplyFlashFillProgram, BuildsOutputOrReportsMissingToken) {
  const FlashFillProgram last_name = {token(1)};
  EXPECT_EQ(apply_flash_fill_program(last_name, "Ann Lee"), "Lee");
  EXPECT_EQ(apply_flash_fill_program(last_name, "Bo Chan"), "Chan");
  EXPECT_EQ(apply_flash_fill_program(last_name, "Cher"), std::nullopt);

  const FlashFillProgram initials = {initial(0, FlashFillCase::Upper), literal(". "),
                                     token(1, FlashFillCase::Proper)};
  EXPECT_EQ(apply_flash_fill_program(initials, "ann lee"), "A. Lee");
  EXPECT_EQ(apply_flash_fill_program(initials, "élise DUPONT"), "É. Dupont");

  EXPECT_EQ(apply_flash_fill_program({token(-1)}, "a b c"), "c");
  EXPECT_EQ(apply_flash_fill_program({token(-4)}, "a b c"), std::nullopt);
  EXPECT_EQ(apply_flash_fill_program({}, "anything"), "");
}

TEST(FlashFillPickProgram, FirstCandidateReproducingEveryExample) {
  const std::vector<FlashFillProgram> candidates = {{token(2)}, {token(-1)}};
  const std::vector<FlashFillExample> one = {{"a b c", "c"}};
  EXPECT_EQ(flash_fill_pick_program(candidates, one), candidates[0]);

  // The first candidate has no token 2 in "x y"; the second fits both.
  const std::vector<FlashFillExample> two = {{"a b c", "c"}, {"x y", "y"}};
  EXPECT_EQ(flash_fill_pick_program(candidates, two), candidates[1]);

  // Letter case counts: no candidate gives "Y".
  const std::vector<FlashFillExample> cased = {{"a b c", "c"}, {"x y", "Y"}};
  EXPECT_EQ(flash_fill_pick_program(candidates, cased), std::nullopt);

  EXPECT_EQ(flash_fill_pick_program({}, one), std::nullopt);
  // With no examples the first candidate reproduces all of them.
  EXPECT_EQ(flash_fill_pick_program(candidates, {}), candidates[0]);
}

}  // namespace
}  // namespace fill
