#include "calc/record_areas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calc/precedents.h"
#include "index_test_util.h"

namespace {

using calc::CellKey;
using calc::PrecedentRecord;
using calc::RefArea;
using calc_test::key;
using calc_test::record;

struct Filed {
  CellKey key;
  PrecedentRecord scanned;
  calc::IndexedRecord record;
};

// Records filed one after another by one writer, as the index rebuild
// files them.
struct Store {
  calc::LargeVector<RefArea> areas;
  std::vector<calc::AreaShape> shapes;
  calc::RecordSignatures signatures;
  calc::RecordWriter writer{areas, shapes, signatures};
  std::vector<Filed> filed;

  Store() = default;
  Store(const Store&) = delete;

  void add(const CellKey& k, const PrecedentRecord& scanned) {
    filed.push_back(Filed{k, scanned, writer.add(k, scanned)});
  }
  std::vector<RefArea> read(const Filed& f) const {
    const calc::RecordAreas got = calc::record_areas(areas, shapes, f.key, f.record);
    return std::vector<RefArea>(got.begin(), got.end());
  }
};

TEST(RecordAreas, AColumnReadingAlikeSharesOneRun) {
  // =B{r}*2 + SUM($F$1:F{r}) down column C: the cell moves, the range's
  // start stays, its end moves.
  Store s;
  for (uint32_t r = 1; r <= 500; ++r) {
    const std::string n = std::to_string(r);
    PrecedentRecord rec = record({"B" + n, "F1:F" + n});
    rec.areas.push_back(calc_test::area("A1:C9", 1));
    s.add(key("C" + n), rec);
  }
  EXPECT_EQ(s.areas.size(), 3u);
  EXPECT_EQ(s.shapes.size(), 1u);
  for (const Filed& f : s.filed) {
    EXPECT_EQ(s.read(f), f.scanned.areas) << f.key.row;
    EXPECT_EQ(f.record.area_count, 3u);
  }
  EXPECT_FALSE(s.filed[0].record.shaped);  // the first keeps the run it wrote
  EXPECT_TRUE(s.filed[1].record.shaped);
}

TEST(RecordAreas, RecordsThatDoNotReadAlikeKeepTheirOwnRuns) {
  // Each case: a record for C1, then one for the second cell; `shared` says
  // whether the second can read the first's run.
  struct Case {
    const char* name;
    CellKey second;
    PrecedentRecord first, then;
    bool shared;
  };
  const Case cases[] = {
      {"moves with the cell", key("C5"), record({"A1"}), record({"A5"}), true},
      {"stays put", key("C5"), record({"A1"}), record({"A1"}), true},
      {"moves by another distance", key("C5"), record({"A1"}), record({"A6"}), false},
      {"other column", key("D5"), record({"A1"}), record({"B5"}), false},
      {"other sheet read", key("C5"), record({"A1"}), record({"A5"}, 1), false},
      {"more areas", key("C5"), record({"A1"}), record({"A5", "B5"}), false},
      {"no areas", key("C5"), record({}), record({}), false},
      {"upwards", key("C1"), record({"A9"}), record({"A1"}), true},
  };
  for (const Case& c : cases) {
    Store s;
    const CellKey first = c.second.row == 0 ? key("C9") : key("C1");
    s.add(first, c.first);
    s.add(c.second, c.then);
    EXPECT_EQ(s.filed[1].record.shaped, c.shared) << c.name;
    for (const Filed& f : s.filed) EXPECT_EQ(s.read(f), f.scanned.areas) << c.name;
  }
}

TEST(RecordAreas, AnEdgeOnceSeenToMoveMustKeepMoving) {
  // C2 settles that A1's row moves; C3 reading A2 (one row, not two, below)
  // must not share the run.
  Store s;
  s.add(key("C1"), record({"A1"}));
  s.add(key("C2"), record({"A2"}));
  s.add(key("C3"), record({"A2"}));
  s.add(key("C4"), record({"A4"}));
  EXPECT_TRUE(s.filed[1].record.shaped);
  EXPECT_FALSE(s.filed[2].record.shaped);
  for (const Filed& f : s.filed) EXPECT_EQ(s.read(f), f.scanned.areas) << f.key.row;
}

TEST(RecordAreas, RandomColumnsReadBackExactly) {
  calc_test::Random rng(77);
  Store s;
  for (uint32_t col = 0; col < 70; ++col) {
    // A column's formulas share a pattern, each edge moving or not, with
    // now and then a record that breaks it.
    const uint32_t areas = 1 + rng.below(calc::kMaxShapeAreas + 2);
    std::vector<RefArea> base;
    std::vector<uint32_t> moving;
    for (uint32_t i = 0; i < areas; ++i) {
      const uint32_t r = rng.below(100), c = rng.below(50);
      base.push_back(RefArea{r, c, r + rng.below(20), c + rng.below(3), rng.below(2)});
      moving.push_back(rng.below(16));
    }
    const uint32_t start = rng.below(50);
    for (uint32_t step = 0; step < 60; ++step) {
      const uint32_t row = start + (rng.below(8) == 0 ? rng.below(200) : step);
      PrecedentRecord rec;
      for (uint32_t i = 0; i < areas; ++i) {
        RefArea a = base[i];
        const uint32_t d = row - start;
        if (moving[i] & 1) a.first_row += d;
        if (moving[i] & 2) a.last_row += d;
        if (rng.below(30) == 0) a.last_col += 1;
        rec.areas.push_back(a);
      }
      s.add(CellKey{0, row, col % 66}, rec);
    }
  }
  size_t shaped = 0;
  for (const Filed& f : s.filed) {
    ASSERT_EQ(s.read(f), f.scanned.areas) << f.key.row << "," << f.key.col;
    shaped += f.record.shaped;
  }
  EXPECT_GT(shaped, s.filed.size() / 3);
}

}  // namespace

TEST(RecordAreas, AreasPastTheShapeLimitNeverMove) {
  // A record of more areas than a shape holds: the moves word covers only
  // the first kMaxShapeAreas, so the areas after them read as written even
  // when the word marks the first one as moving.
  std::vector<RefArea> run;
  for (uint32_t i = 0; i < calc::kMaxShapeAreas + 4; ++i)
    run.push_back(calc_test::area("A" + std::to_string(i + 1)));
  const calc::RecordAreas got(run.data(), static_cast<uint32_t>(run.size()), 0xF, 5, 7);
  EXPECT_EQ(got[0].first_row, run[0].first_row + 5);
  for (size_t i = calc::kMaxShapeAreas; i < run.size(); ++i) EXPECT_EQ(got[i], run[i]) << i;
}
