/*
 * Checks the type that carries either a value or an error message, and the status type that has no
 * value. Two small parsing helpers show a failure being created and handed on to a caller.
 */
#include "core/result.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

core::Result<int> parse_digit(char c) {
  if (c < '0' || c > '9') return core::fail("not a digit");
  return c - '0';
}

core::Result<int> twice_digit(char c) {
  auto d = parse_digit(c);
  // Hands the callee's error on unchanged; reading the value is valid only after this check.
  if (!d) return d.failure();
  return *d * 2;
}

TEST(Result, CarriesValueOrError) {
  auto good = parse_digit('7');
  ASSERT_TRUE(good.ok());
  EXPECT_EQ(*good, 7);

  auto bad = parse_digit('x');
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error(), "not a digit");
  EXPECT_EQ(bad.value_or(-1), -1);
}

TEST(Result, PassesFailureAcrossTypes) {
  EXPECT_EQ(*twice_digit('4'), 8);
  auto bad = twice_digit('?');
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error(), "not a digit");
}

TEST(Result, HoldsMoveOnlyValues) {
  core::Result<std::unique_ptr<int>> r = std::make_unique<int>(5);
  ASSERT_TRUE(r);
  // The move is needed because a unique_ptr can't be copied out of the result.
  std::unique_ptr<int> taken = std::move(r).value();
  EXPECT_EQ(*taken, 5);
}

TEST(Result, StringValueIsNotMistakenForError) {
  core::Result<std::string> r = std::string("text");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(*r, "text");
  // An error is made only through fail, so a plain string stays a value.
  core::Result<std::string> e = core::fail("bad");
  ASSERT_FALSE(e.ok());
}

TEST(Status, DefaultIsSuccess) {
  core::Status s;
  EXPECT_TRUE(s.ok());
  core::Status f = core::fail("disk full");
  EXPECT_FALSE(f.ok());
  EXPECT_EQ(f.error(), "disk full");
}

}  // namespace
