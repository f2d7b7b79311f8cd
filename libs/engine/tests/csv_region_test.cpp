// The program's own CSV and TSV files read back as the values they were
// written from in any region: the reader keeps its fixed rules, and every
// writer writes by them.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "core/number_locale.h"
#include "engine/engine.h"
#include "engine/execution.h"
#include "engine_test_support.h"
#include "model/base64.h"
#include "model/sheet_cells.h"
#include "testsupport/testing/peer_programs.h"
#include "testsupport/testing/scratch_dir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing_support::engine_with_blank;
using testing_support::run_ok;

// The region for the whole process, as the window's region setting has it,
// and back to the default after.
class ProcessRegion {
 public:
  explicit ProcessRegion(std::string_view tag) { core::set_locale(*core::locale_from_tag(tag)); }
  ~ProcessRegion() { core::set_locale(core::default_locale()); }
};

struct Typed {
  const char* cell;
  const char* input;
  const char* code;  // none: as typed
};

// A date, numbers shown rounded, grouped, as a percentage and as a
// currency, a time and a boolean, typed in the region.
constexpr Typed kCells[] = {
    {"A1", "2026-12-02", "m/d/yyyy"}, {"B1", "-1234.56", "#,##0.00"},      {"C1", "0.125", "0.0%"},
    {"D1", "1234.5678", "0.00"},      {"E1", "1234.5", "#,##0.00 \"zł\""}, {"F1", "0.5625", "h:mm"},
    {"G1", "TRUE", nullptr},          {"H1", "3.14159", "General"},
};

TEST(CsvRegion, EveryWriterWritesWhatReadsBackAsTheSameValuesInAnyRegion) {
  const fs::path dir = testsupport::fresh_scratch_dir("csv_region");
  for (const char* region : {"pl-PL", "de-DE", "en-US"}) {
    ProcessRegion in_region(region);
    Engine engine = engine_with_blank();
    for (const Typed& c : kCells) {
      run_ok(engine, "cell.set", {{"cell", c.cell}, {"input", c.input}});
      if (c.code) run_ok(engine, "home.numberFormat", {{"range", c.cell}, {"code", c.code}});
    }
    const model::Sheet& sheet = *engine.documents[0].workbook->sheets[0];
    std::vector<core::Value> written;
    for (const Typed& c : kCells) {
      const core::CellRef at = *core::parse_cell_ref(c.cell);
      written.push_back(model::cell_value(sheet, at.row, at.col));
    }
    ASSERT_TRUE(written[0].is_number()) << region << ": the date was not taken";

    // Save As CSV and TSV, Export as CSV, and the encoded bytes.
    std::vector<fs::path> files;
    for (const char* name : {"saved.csv", "saved.tsv"}) {
      files.push_back(dir / (std::string(region) + name));
      run_ok(engine, "file.saveAs", {{"path", files.back().string()}, {"overwrite", true}});
    }
    files.push_back(dir / (std::string(region) + "exported.csv"));
    run_ok(engine, "file.exportCsv", {{"path", files.back().string()}});
    for (const char* format : {"csv", "tsv"}) {
      const json encoded = run_ok(engine, "file.saveBytes", {{"format", format}});
      const std::optional<std::vector<uint8_t>> bytes =
          model::base64_decode_bytes(encoded["base64"].get<std::string>());
      ASSERT_TRUE(bytes);
      files.push_back(dir / (std::string(region) + "bytes." + format));
      std::ofstream(files.back(), std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes->data()), std::streamsize(bytes->size()));
    }
    for (const fs::path& file : files) {
      Engine reader = engine_with_blank();
      run_ok(reader, "file.open", {{"path", file.string()}});
      const model::Sheet& back = *reader.documents[reader.active].workbook->sheets[0];
      for (size_t i = 0; i < std::size(kCells); ++i) {
        const core::CellRef at = *core::parse_cell_ref(kCells[i].cell);
        EXPECT_EQ(model::cell_value(back, at.row, at.col), written[i])
            << region << " " << file.filename() << " " << kCells[i].cell << ": "
            << testsupport::read_file(file);
      }
    }
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace engine
