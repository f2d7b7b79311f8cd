#include "check/round_trip.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "check/package_integrity.h"
#include "engine/file/workbook_encode.h"
#include "engine/file/workbook_import.h"
#include "package/zip/zip_writer.h"
#include "xlsx/passthrough.h"

namespace cli {
namespace {

// The name the package is written and read under: its extension picks the
// XLSX writer and reader. Nothing is written to disk. A workbook with a macro
// project or macro sheets came from a macro-enabled file and is written as
// one, as a save over that file would be.
constexpr std::string_view kRoundTripName = "roundtrip.xlsx";
constexpr std::string_view kMacroRoundTripName = "roundtrip.xlsm";
// The package is read back and dropped: compressed at the fastest level,
// which leaves every part's content as a save writes it.
constexpr int kRoundTripDeflateLevel = 1;

bool holds_macros(const model::Workbook& workbook) {
  if (workbook.vba_project) return true;
  return workbook.passthrough && std::ranges::any_of(workbook.passthrough->rels, xlsx::is_macro_sheet_rel);
}

// The written package's structure, and the relationship kinds it lost
// against the input file.
RoundTripCategory package_category(std::string_view written, std::string_view input_bytes, uint64_t limit) {
  DiffCollector package("package", limit);
  for (std::string& finding : package_findings(written, input_bytes)) package.add(std::move(finding));
  return package.take();
}

}  // namespace

void DiffCollector::add(std::string message) {
  if (keeps_next()) category_.diffs.push_back(std::move(message));
  count_one();
}

void DiffCollector::count_one() {
  if (category_.count != std::numeric_limits<uint64_t>::max()) ++category_.count;
}

WrittenRoundTrip write_round_trip(const model::Workbook& input, std::string_view input_bytes,
                                  uint64_t limit) {
  WrittenRoundTrip trip;
  const std::string_view name = holds_macros(input) ? kMacroRoundTripName : kRoundTripName;
  const package::ScopedZipDeflateLevel fast(kRoundTripDeflateLevel);
  engine::Outcome<engine::EncodedWorkbook> encoded = engine::encode_workbook(input, name);
  if (!encoded) {
    trip.error = "write failed: " + engine::engine_error_display(encoded.error());
    return trip;
  }
  trip.written = std::move(encoded.value().bytes);
  // Checked before the read-back, though the category is listed last.
  trip.package = package_category(trip.written, input_bytes, limit);
  return trip;
}

RoundTripResult read_round_trip(const model::Workbook& input, WrittenRoundTrip written, uint64_t limit) {
  RoundTripResult result;
  if (written.error) {
    result.error = std::move(written.error);
    return result;
  }
  engine::Outcome<engine::WorkbookImport> read =
      engine::open_workbook_with_password(kRoundTripName, written.written, {});
  if (!read) {
    result.categories.push_back(std::move(written.package));
    result.error = "reading the written file failed: " + engine::engine_error_display(read.error());
    return result;
  }
  result.categories = compare_round_trip_workbooks(input, read.value().workbook, limit);
  result.categories.push_back(std::move(written.package));
  return result;
}

}  // namespace cli
