// The tables that name the keys of many cells and rows by numbers: equal
// keys must get equal numbers and different keys different ones, whatever
// their length, bits or count.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "datatools/row_key_numbers.h"
#include "datatools/styled_value_table.h"

namespace {

TEST(StyledValueTable, TellsApartTextsDifferingInAnyOneCharacter) {
  // Every length up to well past the texts a slot holds itself, each with
  // one character changed at every position, and every text under two styles.
  std::vector<std::string> texts;
  for (size_t n = 0; n <= 40; ++n) {
    std::string base(n, 'a');
    for (size_t i = 0; i < n; ++i) base[i] = char('a' + i % 26);
    texts.push_back(base);
    for (size_t i = 0; i < n; ++i) {
      std::string changed = base;
      changed[i] = '\xC3';  // a byte with the high bit set
      texts.push_back(changed);
    }
  }
  texts.push_back(std::string("a\0b", 3));
  texts.push_back(std::string("a\0c", 3));
  datatools::StyledValueTable table;
  uint32_t next = 1;
  std::map<std::pair<uint32_t, std::string>, uint32_t> given;
  for (int round = 0; round < 2; ++round)
    for (uint32_t style : {0u, 7u})
      for (const std::string& t : texts) {
        bool added = false;
        const uint32_t got = table.find_or_add(style, t, next, added);
        auto [it, fresh] = given.try_emplace({style, t}, next);
        EXPECT_EQ(added, fresh) << t.size() << " " << t;
        EXPECT_EQ(got, it->second) << t.size() << " " << t;
        if (added) ++next;
      }
  EXPECT_EQ(table.size(), given.size());
}

TEST(StyledValueTable, KindStyleAndBitsAllCount) {
  datatools::StyledValueTable table;
  struct Key {
    uint32_t style;
    uint8_t kind;
    uint64_t bits;
  };
  // Whole numbers, whose bits end in zeros, and the same bits as other kinds
  // or under another style.
  std::vector<Key> keys;
  for (uint64_t i = 0; i < 5000; ++i) keys.push_back({0, 1, std::bit_cast<uint64_t>(double(i))});
  keys.push_back({3, 1, std::bit_cast<uint64_t>(1.0)});
  keys.push_back({0, 3, 0});
  keys.push_back({0, 3, 1});
  keys.push_back({0, 4, 0});
  keys.push_back({0, 1, std::bit_cast<uint64_t>(-0.0)});
  // Texts share the table: one holding a number's bytes is another key.
  std::vector<std::string> texts = {"", std::string(8, '\0'), std::string(16, '\0')};
  for (uint64_t i = 1; i < 50; ++i) {  // 0.0's bytes are the eight zeros above
    const uint64_t bits = std::bit_cast<uint64_t>(double(i));
    std::string t(8, '\0');
    std::memcpy(t.data(), &bits, 8);
    texts.push_back(t);
  }
  const uint32_t count = uint32_t(keys.size());
  for (int round = 0; round < 2; ++round) {
    for (uint32_t i = 0; i < count; ++i) {
      bool added = false;
      EXPECT_EQ(table.find_or_add(keys[i].style, keys[i].kind, keys[i].bits, i + 1, added), i + 1) << i;
      EXPECT_EQ(added, round == 0) << i;
    }
    for (uint32_t i = 0; i < texts.size(); ++i) {
      bool added = false;
      EXPECT_EQ(table.find_or_add(0, texts[i], count + i + 1, added), count + i + 1) << i;
      EXPECT_EQ(added, round == 0) << i;
    }
  }
  EXPECT_EQ(table.size(), count + texts.size());
}

TEST(NumberKeys, NumbersInOrderOfFirstAppearance) {
  std::mt19937_64 random(99);
  std::vector<uint64_t> keys;
  for (int i = 0; i < 200'000; ++i) {
    const uint64_t x = random();
    // Repeats, and keys at the ends of the range.
    keys.push_back(x % 3 == 0   ? (x >> 8) % 1000
                   : x % 3 == 1 ? (uint64_t(1) << 63) - 1 - (x >> 8) % 50
                                : x >> 1);
  }
  keys.push_back(0);
  std::unordered_map<uint64_t, uint32_t> want;
  std::vector<uint64_t> expected;
  for (uint64_t k : keys) expected.push_back(want.try_emplace(k, uint32_t(want.size())).first->second);
  EXPECT_EQ(datatools::number_keys(keys), want.size());
  EXPECT_EQ(keys, expected);
}

TEST(NumberRowKeys, EqualRowsEqualNumbersWhateverTheKeysWidth) {
  struct Case {
    const char* name;
    size_t k;
    uint32_t (*id)(uint64_t random, size_t column);
  };
  const Case cases[] = {
      {"no key columns", 0, [](uint64_t, size_t) { return 0u; }},
      {"narrow ids", 3, [](uint64_t x, size_t) { return uint32_t(x % 5); }},
      // Three columns of full 32-bit ids need 96 bits: the keys are
      // renumbered on the way.
      {"ids too wide to pack", 3,
       [](uint64_t x, size_t c) { return c == 1 ? uint32_t(x % 3) : uint32_t(0xFFFFFFF0u + x % 4); }},
      {"many columns", 9, [](uint64_t x, size_t c) { return uint32_t(c * 100'000 + x % 2); }},
  };
  for (const Case& c : cases) {
    std::mt19937_64 random(4242);
    const uint32_t rows = 3000;
    std::vector<uint32_t> ids;
    for (uint32_t r = 0; r < rows; ++r)
      for (size_t col = 0; col < c.k; ++col) ids.push_back(c.id(random(), col));
    std::map<std::vector<uint32_t>, uint64_t> seen;
    std::vector<uint64_t> expected;
    for (uint32_t r = 0; r < rows; ++r) {
      std::vector<uint32_t> row(ids.begin() + r * c.k, ids.begin() + (r + 1) * c.k);
      expected.push_back(seen.try_emplace(row, seen.size()).first->second);
    }
    EXPECT_EQ(datatools::number_row_keys(ids, c.k, rows), expected) << c.name;
  }
  EXPECT_TRUE(datatools::number_row_keys({}, 2, 0).empty());
}

}  // namespace
