// A worksheet entry that declares fewer bytes than it inflates to is judged
// on what it gives: padding past its declared size is refused as soon as
// it shows, in little memory, as the same padding with an honest size is
// refused up front; a sheet of real rows under a wrong size still opens.

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "package/package.h"
#include "package/tests/zip_fixture.h"
#include "worksheet_fixture.h"
#include "xlsx/import_context.h"
#include "xlsx/worksheet_reader.h"

namespace {

// A deflated worksheet of one row, then `padding_mb` MiB of spaces between
// the elements, declaring `declared` bytes. Each MiB of spaces is deflated
// once and repeated, so the fixture never holds the spaces.
xlsx_test::RawEntry padded_sheet(uint64_t padding_mb, uint32_t declared) {
  const std::string head = xlsx_test::worksheet_xml("<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row>");
  const std::string tail = "</sheetData></worksheet>";
  const std::string spaces(size_t(1) << 20, ' ');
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
  e.name = xlsx_test::kSheetPart;
  e.method = 8;
  e.declared_size = declared;
  e.payload = deflate_all(head, Z_FULL_FLUSH);
  // After a full flush the same input deflates to the same bytes.
  const std::string block = deflate_all(spaces, Z_FULL_FLUSH);
  for (uint64_t i = 0; i < padding_mb; ++i) e.payload += block;
  e.payload += deflate_all(tail, Z_FINISH);
  deflateEnd(&z);
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(head.data()), uInt(head.size()));
  const uLong block_crc = crc32(0, reinterpret_cast<const Bytef*>(spaces.data()), uInt(spaces.size()));
  for (uint64_t i = 0; i < padding_mb; ++i) crc = crc32_combine(crc, block_crc, z_off_t(spaces.size()));
  e.crc = uint32_t(crc32(crc, reinterpret_cast<const Bytef*>(tail.data()), uInt(tail.size())));
  return e;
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

// Reads the sheet in a child process, for its own peak memory.
ChildRead read_in_child(const std::string& bytes) {
  int out[2];
  if (::pipe(out) != 0) return {"(no pipe)"};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(out[0]);
    rusage before{}, after{};
    ::getrusage(RUSAGE_SELF, &before);  // what the child took over from the test
    const std::string verdict = read_sheet_verdict(bytes);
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

TEST(LyingEntrySize, PaddingPastADeclaredSizeIsRefusedInLittleMemory) {
  // 600 MiB of spaces, past the cap of one part, declared as 1,000 bytes.
  const std::string bytes = xlsx_test::raw_zip({padded_sheet(600, 1'000)});
  ASSERT_LT(bytes.size(), size_t(2) << 20);
  const ChildRead read = read_in_child(bytes);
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

}  // namespace
