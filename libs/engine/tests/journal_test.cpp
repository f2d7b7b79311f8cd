/*
 * Checks a bounded list of command entries, and the free functions strip_passwords and
 * json_footprint that work on JSON parameters. An append can push out the oldest entries, by a
 * limit on their number or on their bytes. An entry therefore has two addresses: an index into
 * what is kept, which shifts on a trim, and a position counted from the first append, which stays.
 * index_of turns a position into an index.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/journal.h"

namespace engine {
namespace {

using nlohmann::json;

TEST(Journal, PasswordsAreStrippedAtEveryDepthInAnyCase) {
  struct Case {
    json in;
    json out;
  };
  const Case cases[] = {
      {{{"password", "a"}, {"sheet", 1}}, {{"sheet", 1}}},
      {{{"Password", "a"}, {"PASSWORD", "b"}, {"pAsSwOrD", "c"}}, json::object()},
      {{{"newPassword", "a"}, {"oldpassword", "b"}, {"OLD_PASSWORD", "c"}}, json::object()},
      // Keys that merely contain the word stay.
      {{{"passwords", 1}, {"passwordHint", "h"}, {"pass", 2}},
       {{"passwords", 1}, {"passwordHint", "h"}, {"pass", 2}}},
      {{{"ranges", json::array({{{"title", "t"}, {"password", "p"}}, {{"editPassword", "q"}}})}},
       {{"ranges", json::array({{{"title", "t"}}, json::object()})}}},
      {{{"a", {{"b", {{"c", {{"password", "deep"}, {"d", 1}}}}}}}}, {{"a", {{"b", {{"c", {{"d", 1}}}}}}}}},
      // Values are never looked at.
      {{{"text", "password"}}, {{"text", "password"}}},
      {json::array({{{"password", 1}}, "password"}), json::array({json::object(), "password"})},
  };
  for (const Case& c : cases) {
    json v = c.in;
    strip_passwords(v);
    EXPECT_EQ(v, c.out) << c.in.dump();
  }
}

TEST(Journal, DeeplyNestedParametersAreStrippedWithoutRecursion) {
  json v = json::object();
  json* leaf = &v;
  // Each pass nests one more object under "k" and moves leaf into it, so the password ends up
  // 100000 levels down, where one call per level could exhaust the stack.
  for (int i = 0; i < 100000; ++i) leaf = &((*leaf)["k"] = json::object());
  (*leaf)["password"] = "x";
  strip_passwords(v);
  const json* p = &v;
  while (p->contains("k")) p = &(*p)["k"];
  // Only the innermost object is compared, because == on the whole document would itself recurse
  // once per level.
  EXPECT_EQ(*p, json::object());
}

TEST(Journal, HoldsTenThousandEntriesThenDropsTheOldestHalf) {
  Journal journal;
  for (int i = 0; i < 10000; ++i) journal.append("a.b", json{{"i", i}});
  EXPECT_EQ(journal.size(), 10000u);
  journal.append("a.b", json{{"i", 10000}});
  // The append that finds 10000 entries drops 5000 and adds its own: 10000 - 5000 + 1 = 5001. Each
  // i equals its entry's position, so index 0 now holds 5000.
  ASSERT_EQ(journal.size(), 5001u);
  EXPECT_EQ(journal[0].params["i"], 5000);
  EXPECT_EQ(journal[5000].params["i"], 10000);
  EXPECT_EQ(journal.first_position(), 5000u);
  EXPECT_EQ(journal.end_position(), 10001u);
}

TEST(Journal, MemoryIsBoundedInBytes) {
  const std::string big(1000, 'x');
  Journal journal(20000);
  for (int i = 0; i < 100; ++i) journal.append("file.open", json{{"base64", big}, {"i", i}});
  EXPECT_LE(journal.bytes(), 20000u);
  EXPECT_GT(journal.size(), 5u);
  EXPECT_LT(journal.size(), 20u);
  // The newest entries are the ones kept.
  EXPECT_EQ(journal[journal.size() - 1].params["i"], 99);
  EXPECT_EQ(journal.end_position(), 100u);

  // An entry larger than the whole budget is still recorded, alone.
  journal.append("file.open", json{{"base64", std::string(50000, 'y')}});
  EXPECT_EQ(journal.size(), 1u);
  // The oversized entry goes as soon as another arrives, since the two together still exceed the
  // budget.
  journal.append("a.b", json::object());
  EXPECT_EQ(journal.size(), 1u);
  EXPECT_EQ(journal[0].id, "a.b");
}

TEST(Journal, PositionsSurviveTrimming) {
  Journal journal(4000);
  for (int i = 0; i < 10; ++i) journal.append("a.b", json{{"i", i}});
  // end_position is the position the next append will take, here 10.
  uint64_t recording = journal.end_position();
  for (int i = 10; i < 200; ++i) journal.append("a.b", json{{"i", i}, {"pad", std::string(100, 'p')}});
  ASSERT_GT(journal.first_position(), recording);
  // A position from before the trim now lies before the first entry kept.
  EXPECT_EQ(journal.index_of(recording), 0u);
  // A position past the end gives size(), one past the last index.
  EXPECT_EQ(journal.index_of(journal.end_position() + 5), journal.size());
  EXPECT_EQ(journal.index_of(journal.end_position() - 1), journal.size() - 1);
}

TEST(Journal, FootprintGrowsWithTheText) {
  EXPECT_GT(json_footprint(json{{"k", std::string(5000, 'a')}}), 5000u);
  EXPECT_GT(json_footprint(json::array({1, 2, 3})), json_footprint(json::array({1})));
}

}  // namespace
}  // namespace engine
