// An entry that declares fewer bytes than it inflates to is judged on what it
// truly holds, counted before its bytes are kept, as the same entry with an
// honest size is judged up front: padding is refused in little memory,
// whichever part carries it (a worksheet, the shared strings, the styles and
// every other part read whole), and a part of real rows under a wrong size
// still opens.

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "package/package.h"
#include "package/tests/zip_fixture.h"
#include "worksheet_fixture.h"
#include "xlsx/import_context.h"
#include "xlsx/shared_strings.h"
#include "xlsx/worksheet_reader.h"

namespace {

// A deflated entry: `head`, then `blocks` times `block`, then `tail`,
// declaring `declared` bytes. The block is deflated once and repeated, so
// the fixture never holds the inflated bytes.
xlsx_test::RawEntry repeated_entry(std::string name, const std::string& head, const std::string& block,
                                   uint64_t blocks, const std::string& tail, uint32_t declared) {
  z_stream z{};
  deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
  const auto deflate_all = [&z](std::string_view in, int flush) {
    std::string out(deflateBound(&z, uLong(in.size())) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = uInt(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, flush);
    out.resize(out.size() - z.avail_out);
    return out;
  };
  xlsx_test::RawEntry e;
  e.name = std::move(name);
  e.method = 8;
  e.declared_size = declared;
  e.payload = deflate_all(head, Z_FULL_FLUSH);
  // After a full flush the same input deflates to the same bytes.
  const std::string deflated_block = deflate_all(block, Z_FULL_FLUSH);
  for (uint64_t i = 0; i < blocks; ++i) e.payload += deflated_block;
  e.payload += deflate_all(tail, Z_FINISH);
  deflateEnd(&z);
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(head.data()), uInt(head.size()));
  const uLong block_crc = crc32(0, reinterpret_cast<const Bytef*>(block.data()), uInt(block.size()));
  for (uint64_t i = 0; i < blocks; ++i) crc = crc32_combine(crc, block_crc, z_off_t(block.size()));
  e.crc = uint32_t(crc32(crc, reinterpret_cast<const Bytef*>(tail.data()), uInt(tail.size())));
  return e;
}

// The inflated size of repeated_entry's parts.
uint64_t repeated_size(const std::string& head, const std::string& block, uint64_t blocks,
                       const std::string& tail) {
  return head.size() + block.size() * blocks + tail.size();
}

const std::string kMebibyteOfSpaces(size_t(1) << 20, ' ');

// A worksheet of one row, then `padding_mb` MiB of spaces between the elements.
xlsx_test::RawEntry padded_sheet(uint64_t padding_mb, uint32_t declared) {
  return repeated_entry(xlsx_test::kSheetPart,
                        xlsx_test::worksheet_xml("<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"),
                        kMebibyteOfSpaces, padding_mb, "</sheetData></worksheet>", declared);
}

std::string read_sheet_verdict(const std::string& bytes) {
  auto opened = package::open_package(bytes);
  if (!opened) return package::xlsx_error_text(opened.error());
  xlsx::ImportContext ctx(std::move(opened).value());
  auto sheet = xlsx::read_worksheet(ctx, xlsx_test::kSheetPart, "Data");
  if (!sheet) return package::xlsx_error_text(sheet.error());
  return std::to_string(sheet->cells.len()) + " cells";
}

struct ChildRead {
  std::string verdict;  // "(still running)" when it took too long
  long peak_kb = 0;     // how far the read raised the peak of memory held
};

// Runs `read` in a child process, for its own peak memory.
ChildRead read_in_child(const std::function<std::string()>& read_verdict) {
  int out[2];
  if (::pipe(out) != 0) return {"(no pipe)"};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(out[0]);
    rusage before{}, after{};
    ::getrusage(RUSAGE_SELF, &before);  // what the child took over from the test
    const std::string verdict = read_verdict();
    ::getrusage(RUSAGE_SELF, &after);
    const std::string report = std::to_string(after.ru_maxrss - before.ru_maxrss) + " " + verdict;
    (void)!::write(out[1], report.data(), report.size());
    ::_exit(0);
  }
  ::close(out[1]);
  ChildRead read{"(still running)"};
  pollfd ready{out[0], POLLIN, 0};
  if (child > 0 && ::poll(&ready, 1, 30'000) == 1) {
    read.verdict.clear();
    char buffer[512];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) read.verdict.append(buffer, size_t(n));
  }
  ::close(out[0]);
  if (child > 0) {
    if (read.verdict == "(still running)") ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
  }
  if (const size_t space = read.verdict.find(' '); space != std::string::npos) {
    read.peak_kb = std::stol(read.verdict.substr(0, space));
    read.verdict.erase(0, space + 1);
  }
  return read;
}

ChildRead read_sheet_in_child(const std::string& bytes) {
  return read_in_child([&] { return read_sheet_verdict(bytes); });
}

// The shared strings of a package holding only them, read as an import does.
std::string read_shared_strings_verdict(const std::string& bytes) {
  auto opened = package::open_package(bytes);
  if (!opened) return package::xlsx_error_text(opened.error());
  xlsx::ImportContext ctx(std::move(opened).value());
  const std::vector<package::Relationship> rels{{"rId1", "sharedStrings", "xl/sharedStrings.xml", false}};
  auto read = xlsx::read_shared_strings(ctx, rels);
  if (!read) return package::xlsx_error_text(read.error());
  return std::to_string(ctx.shared_strings.size()) + " strings";
}

// A part read whole, as the styles, drawings, comments and every other part
// but the worksheets and the shared strings are.
std::string read_whole_part_verdict(const std::string& bytes, const std::string& part) {
  auto opened = package::open_package(bytes);
  if (!opened) return package::xlsx_error_text(opened.error());
  package::Package package = std::move(opened).value();
  auto read = package::read_part_bytes(package, part, package::kMaxPartBytes);
  if (!read) return package::xlsx_error_text(read.error());
  return std::to_string(read->value_or("").size()) + " bytes";
}

TEST(LyingEntrySize, PaddingPastADeclaredSizeIsRefusedInLittleMemory) {
  // 600 MiB of spaces, past the cap of one part, declared as 1,000 bytes.
  const std::string bytes = xlsx_test::raw_zip({padded_sheet(600, 1'000)});
  ASSERT_LT(bytes.size(), size_t(2) << 20);
  const ChildRead read = read_sheet_in_child(bytes);
  EXPECT_EQ(
      read.verdict,
      "the file is too large: xl/worksheets/sheet1.xml expands past its declared 1000 bytes, far more than "
      "its data holds as text");
  EXPECT_LT(read.peak_kb, 200 * 1024) << "peak " << read.peak_kb << " KB";
  RecordProperty("peak_kb", int(read.peak_kb));

  // With its size declared, the same padding is refused before it is read.
  const std::string honest = xlsx_test::raw_zip({padded_sheet(600, 600u << 20)});
  EXPECT_EQ(read_sheet_verdict(honest),
            "the file is too large: xl/worksheets/sheet1.xml expands to 629145600 bytes");
}

TEST(LyingEntrySize, RealRowsUnderAWrongDeclaredSizeStillOpen) {
  std::string rows;
  for (int r = 1; r <= 20'000; ++r)
    rows += "<row r=\"" + std::to_string(r) + "\"><c r=\"A" + std::to_string(r) + "\"><v>7</v></c></row>";
  xlsx_test::RawEntry sheet = xlsx_test::deflated(xlsx_test::kSheetPart, xlsx_test::sheet_with_rows(rows));
  ASSERT_GT(sheet.declared_size, 500'000u);
  sheet.declared_size = 1'000;
  EXPECT_EQ(read_sheet_verdict(xlsx_test::raw_zip({sheet})), "20000 cells");
}

// 600 MiB of tiny strings, far more than text compresses to, declared as
// 1,000 bytes: refused once the declared size is passed, before a string
// past it is kept, as the same part with its size declared is refused up
// front, and in no more memory.
TEST(LyingEntrySize, SharedStringsPastADeclaredSizeAreRefusedAsTheirHonestTwinIs) {
  const std::string head = "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
  std::string block;
  while (block.size() < (size_t(1) << 20)) block += "<si><t>a</t></si>";
  const std::string tail = "</sst>";
  const uint64_t size = repeated_size(head, block, 600, tail);
  const std::string lying =
      xlsx_test::raw_zip({repeated_entry("xl/sharedStrings.xml", head, block, 600, tail, 1'000)});
  const std::string honest =
      xlsx_test::raw_zip({repeated_entry("xl/sharedStrings.xml", head, block, 600, tail, uint32_t(size))});
  ASSERT_LT(lying.size(), size_t(12) << 20);

  const ChildRead liar = read_in_child([&] { return read_shared_strings_verdict(lying); });
  const ChildRead twin = read_in_child([&] { return read_shared_strings_verdict(honest); });
  EXPECT_EQ(
      liar.verdict,
      "the file is too large: xl/sharedStrings.xml expands past its declared 1000 bytes, far more than its "
      "data holds as text");
  EXPECT_EQ(twin.verdict,
            "the file is too large: xl/sharedStrings.xml expands to " + std::to_string(size) + " bytes");
  EXPECT_LT(liar.peak_kb, twin.peak_kb + 64 * 1024)
      << "liar " << liar.peak_kb << " KB, twin " << twin.peak_kb;
  RecordProperty("peak_kb", int(liar.peak_kb));
}

// Every other part is read whole: the same lie is refused before the part's
// bytes are kept, whatever part carries it.
TEST(LyingEntrySize, APartReadWholeIsJudgedOnItsTrueSizeBeforeItIsKept) {
  for (const char* part : {"xl/styles.xml", "xl/drawings/drawing1.xml"}) {
    SCOPED_TRACE(part);
    const std::string head = "<?xml version=\"1.0\"?><root>";
    const std::string lying =
        xlsx_test::raw_zip({repeated_entry(part, head, kMebibyteOfSpaces, 600, "</root>", 1'000)});
    const ChildRead liar = read_in_child([&] { return read_whole_part_verdict(lying, part); });
    EXPECT_EQ(liar.verdict,
              std::string("the file is too large: ") + part + " expands to more than 536870912 bytes");
    EXPECT_LT(liar.peak_kb, 64 * 1024) << "peak " << liar.peak_kb << " KB";
  }
  // Under a wrong size, a part whose true size is within the cap is read in full.
  std::string rows;
  for (int i = 0; i < 20'000; ++i) rows += "<xf numFmtId=\"0\"/>";
  xlsx_test::RawEntry styles = xlsx_test::deflated("xl/styles.xml", "<styleSheet>" + rows + "</styleSheet>");
  const uint64_t true_size = styles.declared_size;
  styles.declared_size = 1'000;
  EXPECT_EQ(read_whole_part_verdict(xlsx_test::raw_zip({styles}), "xl/styles.xml"),
            std::to_string(true_size) + " bytes");
}

}  // namespace
