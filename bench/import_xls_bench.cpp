// Opening a legacy binary workbook: two sheets of 50,000 rows x 10 cells =
// 1,000,000 cells (numbers, RK integers, shared strings, a formula column
// with saved results), written here record by record.

#include <benchmark/benchmark.h>

#include <string>

#include "import/tests/biff_writer.h"
#include "import/xls/xls_workbook.h"

namespace {

using imports::testing::Bytes;
using imports::testing::record;

// Writes the globals stream first, one format record and the chain of string records, then two
// sheets whose records are identical, because nothing in a row depends on the sheet's number.
std::string large_xls() {
  constexpr int kRows = 50'000;
  Bytes sst;
  sst.u32(2 * kRows).u32(2 * kRows);
  std::string sst_records;
  std::string body;
  // Shared strings, split into CONTINUE records as writers do.
  for (int i = 0; i < 2 * kRows; ++i) {
    const std::string text = "text " + std::to_string(i);
    std::string item = Bytes().u16(uint16_t(text.size())).u8(0).raw(text);
    // A record is closed before a string would push it past 8000 bytes, so no string straddles two
    // records. The first one also carries the 8 bytes of counts and reaches at most 8008, below
    // BIFF8's limit of 8224.
    if (body.size() + item.size() > 8000) {
      sst_records += sst_records.empty() ? record(0x00FC, sst.str() + body) : record(0x003C, body);
      body.clear();
    }
    body += item;
  }
  sst_records += sst_records.empty() ? record(0x00FC, sst.str() + body) : record(0x003C, body);
  const std::string globals = record(0x00E0, Bytes().u16(0).u16(0).str()) + sst_records;

  std::vector<imports::testing::SheetSpec> sheets;
  for (int s = 0; s < 2; ++s) {
    std::string records;
    // A row takes about 175 bytes with its record headers, so 200 spares the string from growing.
    records.reserve(size_t(kRows) * 200);
    for (int r = 0; r < kRows; ++r) {
      // Rows and columns are 16-bit and count from zero, and 50,000 rows fit BIFF8's 65,536 per
      // sheet, hence two sheets. The zero after them is the index of the format record in the
      // globals.
      auto cell = [&](uint16_t type, uint16_t col, const std::string& rest) {
        records += record(type, Bytes().u16(uint16_t(r)).u16(col).u16(0).raw(rest));
      };
      cell(0x0203, 0, Bytes().f64(r * 1.5));
      // An RK value keeps an integer in its upper 30 bits; bit 1 marks it as an integer and a
      // clear bit 0 means no division by 100. Row 5 is stored as 5 * 4 + 2 = 22.
      cell(0x027E, 1, Bytes().u32(uint32_t(r) << 2 | 2));
      cell(0x00FD, 2, Bytes().u32(uint32_t(2 * r)));
      cell(0x00FD, 3, Bytes().u32(uint32_t(2 * r + 1)));
      cell(0x0203, 4, Bytes().f64(40000 + r % 9000));
      // =A{r}*2+B{r}
      const std::string tokens = Bytes()
                                     .u8(0x24)
                                     .u16(uint16_t(r))
                                     .u16(0xC000)
                                     .u8(0x1E)
                                     .u16(2)
                                     .u8(0x05)
                                     .u8(0x24)
                                     .u16(uint16_t(r))
                                     .u16(0xC001)
                                     .u8(0x03);
      // The saved result precedes the expression, whose length (15 bytes) must be given ahead of
      // its postfix tokens.
      cell(0x0006, 5, Bytes().f64(r * 3.0).u16(0).u32(0).u16(uint16_t(tokens.size())).raw(tokens));
      for (uint16_t c = 6; c < 10; ++c) cell(0x027E, c, Bytes().u32(uint32_t(r * c % 100000) << 2 | 2));
    }
    sheets.push_back({"Sheet" + std::to_string(s + 1), std::move(records)});
  }
  return imports::testing::write_cfb({{"Workbook", imports::testing::workbook_stream(globals, sheets)}}, 4096,
                                     12)
      .bytes;
}

void BM_ImportXlsMillionCells(benchmark::State& state) {
  const std::string file = large_xls();
  for (auto _ : state) {
    auto result = imports::import_xls(file);
    if (!result) state.SkipWithError(result.error().text.c_str());
    benchmark::DoNotOptimize(result);
  }
  state.counters["MB"] = double(file.size()) / 1e6;
}
BENCHMARK(BM_ImportXlsMillionCells)->Unit(benchmark::kMillisecond);

}  // namespace
