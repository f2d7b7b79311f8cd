/*
 * Checks that flash fill programs, built from token, initial and literal steps, turn a source text
 * into the wanted output. The earlier tests assemble programs by hand and compare what applying
 * them or picking among them gives. The last test infers a pair of programs from one example and
 * applies both to their own source, so inference is judged by its effect as well as by its steps.
 * A result of std::nullopt means no output, which is kept apart from an empty string.
 */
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
  // One character may become two: "ß" turns into "SS", so the result can have more characters than
  // the token.
  EXPECT_EQ(flash_fill_token_case("straße", FlashFillCase::Upper), "STRASSE");
  EXPECT_EQ(flash_fill_token_case("ÉCOLE", FlashFillCase::Lower), "école");
  // Proper lowers the rest as well as raising the first character, which takes two bytes here.
  EXPECT_EQ(flash_fill_token_case("éCOLE", FlashFillCase::Proper), "École");
  EXPECT_EQ(flash_fill_token_case("", FlashFillCase::Proper), "");
}

TEST(ApplyFlashFillProgram, BuildsOutputOrReportsMissingToken) {
  const FlashFillProgram last_name = {token(1)};
  EXPECT_EQ(apply_flash_fill_program(last_name, "Ann Lee"), "Lee");
  EXPECT_EQ(apply_flash_fill_program(last_name, "Bo Chan"), "Chan");
  // "Cher" has only word 0, so asking for word 1 fails the whole program.
  EXPECT_EQ(apply_flash_fill_program(last_name, "Cher"), std::nullopt);

  const FlashFillProgram initials = {initial(0, FlashFillCase::Upper), literal(". "),
                                     token(1, FlashFillCase::Proper)};
  EXPECT_EQ(apply_flash_fill_program(initials, "ann lee"), "A. Lee");
  EXPECT_EQ(apply_flash_fill_program(initials, "élise DUPONT"), "É. Dupont");

  // Negative indexes count from the end: among three words -1 is "c", while -4 falls before the
  // first.
  EXPECT_EQ(apply_flash_fill_program({token(-1)}, "a b c"), "c");
  EXPECT_EQ(apply_flash_fill_program({token(-4)}, "a b c"), std::nullopt);
  EXPECT_EQ(apply_flash_fill_program({}, "anything"), "");
}

TEST(FlashFillPickProgram, FirstCandidateReproducingEveryExample) {
  const std::vector<FlashFillProgram> candidates = {{token(2)}, {token(-1)}};
  const std::vector<FlashFillExample> one = {{"a b c", "c"}};
  // With three words, index 2 and index -1 both give "c", so the order of the candidates decides.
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

TEST(InferFlashFillPrograms, FromOneExample) {
  using fill::FlashFillCase;
  using fill::FlashFillStep;
  using K = FlashFillStep::Kind;
  struct Case {
    const char* source;
    const char* target;
    fill::FlashFillProgram from_start;
  } cases[] = {
      {"John Smith", "Smith", {{K::Token, 1, FlashFillCase::AsIs, ""}}},
      {"john smith",
       "J. Smith",
       {{K::Initial, 0, FlashFillCase::Upper, ""},
        {K::Literal, 0, FlashFillCase::AsIs, ". "},
        {K::Token, 1, FlashFillCase::Proper, ""}}},
      {"a b c", "c", {{K::Token, 2, FlashFillCase::AsIs, ""}}},
      {"", "x-y", {{K::Literal, 0, FlashFillCase::AsIs, "x-y"}}},
  };
  for (const Case& c : cases) {
    // The first program counts words from the start, the second from the end; the steps of the
    // second are not compared in this loop, only its output.
    const auto [start, end] = fill::infer_flash_fill_programs(c.source, c.target);
    EXPECT_EQ(start, c.from_start) << c.source;
    EXPECT_EQ(fill::apply_flash_fill_program(start, c.source), c.target);
    EXPECT_EQ(fill::apply_flash_fill_program(end, c.source), c.target);
  }
  const auto [start, end] = fill::infer_flash_fill_programs("a b c", "c");
  EXPECT_EQ(end[0].index, -1);
  // Three words again, so index 2 exists; with the two words of "x y" only the program counting
  // from the end still finds one.
  EXPECT_EQ(fill::apply_flash_fill_program(start, "ann lee zed"), "zed");
  EXPECT_EQ(fill::apply_flash_fill_program(start, "x y"), std::nullopt);
  EXPECT_EQ(fill::apply_flash_fill_program(end, "x y"), "y");
  // A target of more than 64 pieces yields a program reproducing only its start.
  const std::string long_target(70, '-');
  // Each dash counts as a piece, so the last six of the 70 are missing from the output.
  EXPECT_EQ(fill::apply_flash_fill_program(fill::infer_flash_fill_programs("a", long_target).first, "a"),
            std::string(64, '-'));
}
