/*
 * Checks how a file gets from disk to an open workbook and back: picking a format from the name,
 * reading with a size limit, replacing a file atomically, importing by content, decrypting, and
 * refitting row heights. Tests that touch the disk share a fixture with a scratch folder of their
 * own, while most import tests build small workbooks in memory with the writers under import/tests
 * and pass the bytes in directly. Failures are compared through engine_error_display, so the
 * wording shown to the user is part of what is fixed here. Tests that need a corpus file skip, or
 * stop early, when it is absent.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/file/file_format.h"
#include "engine/file/file_read.h"
#include "engine/file/file_write.h"
#include "engine/file/workbook_import.h"
#include "import/tests/biff_writer.h"
#include "import/tests/cfb_writer.h"
#include "import/tests/xlsb_writer.h"
#include "leftover_temps.h"
#include "model/sheet_cells.h"
#include "model/sheet_geometry.h"
#include "testsupport/testing/thread_cpu_time.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

TEST(FileFormatFromName, ExtensionsAndNamesWithout) {
  struct Case {
    const char* name;
    std::optional<FileFormat> format;
  };
  // The format comes from what follows the last dot, in either case: "a.b.tsv" is Tsv and
  // "Report.XLSX" is Xlsx. Several extensions share a format, such as .txt with .tsv and .xltm
  // with .xlsx. A leading dot starts a hidden file's name, not an extension, so ".csv" has no
  // format, and neither has a name that ends in a dot or slash. A byte that isn't valid UTF-8 must
  // simply give no match.
  const Case cases[] = {
      {"Report.XLSX", FileFormat::Xlsx},
      {"dir/data.Csv", FileFormat::Csv},
      {"a.b.tsv", FileFormat::Tsv},
      {"x.xltm", FileFormat::Xlsx},
      {"old.xlt", FileFormat::Xls},
      {"b.xlsb", FileFormat::Xlsb},
      {"c.ods", FileFormat::Ods},
      {"notes.txt", FileFormat::Tsv},
      {"w.qvjson", FileFormat::Json},
      {"page.htm", FileFormat::Html},
      {".csv", std::nullopt},
      {"csv", std::nullopt},
      {"book.", std::nullopt},
      {"..", std::nullopt},
      {"dir/", std::nullopt},
      {"report.pdf", std::nullopt},
      {"x.\xff", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(file_format_from_name(c.name), c.format) << c.name;
}

// Gives each test an empty scratch folder and a way to put files into it. The folder exists
// between SetUp and TearDown, so paths handed out by write() are good for one test.
class ReadFileLimited : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folders.
    // Tests within one process get the same path one after another, which works because TearDown
    // removes it in between.
    dir_ = fs::path(::testing::TempDir()) / ("read_file_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string write(const std::string& name, const std::string& bytes) {
    const fs::path path = dir_ / name;
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the caller gets the path. Binary mode keeps the bytes as given, and a file that already has
    // this name is overwritten.
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }
  fs::path dir_;
};

TEST_F(ReadFileLimited, ReadsRegularFilesUpToTheLimit) {
  const std::string path = write("ten.bin", std::string("0123456789"));
  // The limit is inclusive: ten bytes pass with a limit of 10 and are refused with 9. A refusal
  // gives an error, not the first 9 bytes.
  auto whole = read_file_limited(path, 10);
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole.value(), "0123456789");

  auto over = read_file_limited(path, 9);
  ASSERT_FALSE(over);
  // The wording is the same whatever limit was passed, which lets the test reach this error with a
  // ten-byte file.
  EXPECT_EQ(engine_error_display(over.error()), "files larger than 2 GB aren't supported");

  auto empty = read_file_limited(write("empty.bin", ""));
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty.value(), "");
}

TEST_F(ReadFileLimited, ReadsPastTheMeasuredSize) {
  // The kernel's files measure 0 bytes and still hold text: the read goes on
  // past the measured size, and the limit still holds.
  const std::string path = "/proc/self/mountinfo";
  // Systems without procfs have no such file, and there the test is skipped rather than failed.
  if (!fs::exists(path)) GTEST_SKIP() << "no " << path;
  auto text = read_file_limited(path);
  ASSERT_TRUE(text) << engine_error_display(text.error());
  EXPECT_GT(text.value().size(), 0u);
  // The mount table separates its fields with spaces, so the root mount shows up as a slash
  // between two of them. Finding it shows that real content arrived, not just some bytes.
  EXPECT_NE(text.value().find(" / "), std::string::npos);
  // The measured size of 0 is below the limit of 8, so this refusal has to come from counting the
  // bytes while they are read.
  auto over = read_file_limited(path, 8);
  ASSERT_FALSE(over);
  EXPECT_EQ(engine_error_display(over.error()), "files larger than 2 GB aren't supported");
}

TEST_F(ReadFileLimited, RefusesWhatIsNotARegularFile) {
  const std::string missing = (dir_ / "missing.xlsx").string();
  auto absent = read_file_limited(missing);
  ASSERT_FALSE(absent);
  // The error is the path as the caller gave it, then the system's own text for the failure. A
  // folder gets the same shape below, while a pipe or device gets the engine's wording.
  EXPECT_EQ(engine_error_display(absent.error()), missing + ": No such file or directory");

  auto folder = read_file_limited(dir_.string());
  ASSERT_FALSE(folder);
  EXPECT_EQ(engine_error_display(folder.error()), dir_.string() + ": Is a directory");

  // A FIFO without a writer: refused at once, never waited on.
  const std::string fifo = (dir_ / "pipe").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  auto pipe = read_file_limited(fifo);
  ASSERT_FALSE(pipe);
  EXPECT_EQ(engine_error_display(pipe.error()), fifo + ": not a regular file");

  // This device yields zeros without end, so a read that waited for the end of the file would run
  // until the limit stopped it. The expected message shows that the type of the file is what
  // refuses it, not its size.
  auto device = read_file_limited("/dev/zero");
  ASSERT_FALSE(device);
  EXPECT_EQ(engine_error_display(device.error()), "/dev/zero: not a regular file");
}

TEST_F(ReadFileLimited, AtomicWriteReplacesKeepsModeAndLeavesNoTemporary) {
  const std::string path = write("out.csv", "old");
  // The mode is set explicitly because the one the file was created with depends on the umask.
  // 0640 must then survive the write, although an atomic replacement puts a new file in place of
  // the old one.
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  auto written = write_file_atomic(path, "new bytes");
  ASSERT_TRUE(written) << engine_error_display(written.error());
  EXPECT_FALSE(written.value().notice);
  EXPECT_EQ(read_file_limited(path).value(), "new bytes");
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  // The mask drops the file type bits from st_mode and keeps the permission, set-id and sticky
  // bits, so an unexpected special bit would also fail the comparison.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_TRUE(engine_test::leftover_temporaries(dir_).empty());

  // A link planted under the name older versions used for the temporary is
  // neither followed nor removed.
  const std::string victim = write("victim.txt", "keep me");
  fs::create_symlink(victim, path + ".qvtmp");
  ASSERT_TRUE(write_file_atomic(path, "third"));
  EXPECT_EQ(read_file_limited(path).value(), "third");
  EXPECT_EQ(read_file_limited(victim).value(), "keep me");
  // is_symlink looks at the link itself. A plain existence check would follow it to the victim
  // file and say nothing about whether the link was replaced.
  EXPECT_TRUE(fs::is_symlink(path + ".qvtmp"));
}

TEST_F(ReadFileLimited, FailedAtomicWriteLeavesNothing) {
  const std::string path = (dir_ / "no-such-folder" / "out.xlsx").string();
  auto written = write_file_atomic(path, "bytes");
  ASSERT_FALSE(written);
  // The message names the path that was asked for, not the name of a temporary file that the user
  // has never seen.
  EXPECT_EQ(engine_error_display(written.error()), path + ": No such file or directory");

  // Writing onto a folder fails: the folder stays and no temporary remains.
  const fs::path folder = dir_ / "taken";
  // The inner folder makes the target non-empty, so the check below can tell an untouched folder
  // from one that was removed and made again.
  fs::create_directories(folder / "inside");
  auto onto_folder = write_file_atomic(folder.string(), "bytes");
  ASSERT_FALSE(onto_folder);
  EXPECT_EQ(engine_error_display(onto_folder.error()), folder.string() + ": Is a directory");
  EXPECT_TRUE(fs::is_directory(folder / "inside"));
  EXPECT_TRUE(engine_test::leftover_temporaries(dir_).empty());
}

// Bytes this process has read so far, none where the system does not count.
std::optional<uint64_t> bytes_read_so_far() {
  // Where the file can't be opened, the first extraction fails, the loop body doesn't run, and the
  // caller gets nullopt and leaves out its byte check.
  std::ifstream io("/proc/self/io");
  std::string key;
  uint64_t value = 0;
  // Each line is a name with its colon, then a number, so extracting a word and an integer walks
  // the file pair by pair. The colon stays in the key, which is why the comparison includes it.
  while (io >> key >> value) {
    if (key == "rchar:") return value;
  }
  return std::nullopt;
}

TEST_F(ReadFileLimited, FilesOfNoKnownFormatAreRefusedAfterTheirFirstBytes) {
  // 100 MB of zeros under a name that picks the XLSX reader. (Under a text
  // name they go to the delimited-text reader, which takes any bytes: see
  // below.)
  for (const char* name : {"zeros.xlsx"}) {
    const std::string path = (dir_ / name).string();
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    // Growing an empty file this way gives 100 << 20 = 104,857,600 bytes that read as zeros,
    // without the test having to write them.
    ASSERT_EQ(::ftruncate(fd, off_t(100) << 20), 0);
    ::close(fd);

    // The byte counts are taken outside the two clock samples, so parsing the counter file doesn't
    // add to the measured time. CPU time is used because waiting for a busy machine would make a
    // wall-clock bound unreliable.
    const std::optional<uint64_t> read_before = bytes_read_so_far();
    const double start = testsupport::thread_cpu_seconds();
    Outcome<std::string> bytes = read_file_to_open(path);
    const double took = testsupport::thread_cpu_seconds() - start;
    const std::optional<uint64_t> read_after = bytes_read_so_far();
    ASSERT_FALSE(bytes) << name;
    EXPECT_LT(took, 0.1) << name;
    if (read_before && read_after) {
      // The difference also holds the bytes that the first call of bytes_read_so_far read for
      // itself, so the bound leaves room beyond the part of the file that is looked at. Reading
      // the whole file would exceed it thousands of times over.
      EXPECT_LE(*read_after - *read_before, 16384u) << name;
    }

    // The refusal is the one opening the whole file gives.
    Outcome<std::string> whole = read_file_limited(path);
    ASSERT_TRUE(whole);
    // The same bytes go through the full opening path, and both errors must have the same text. If
    // the early refusal and the importer's message drift apart, the user would see a different
    // reason depending on which of them ran.
    auto opened = open_workbook_with_password(path, whole.value(), std::nullopt);
    ASSERT_FALSE(opened);
    EXPECT_EQ(engine_error_display(bytes.error()), engine_error_display(opened.error())) << name;
    fs::remove(path);
  }

  // The delimited-text reader refuses no bytes, so such a file under a text
  // name is read whole and opens as text.
  {
    const std::string path = (dir_ / "zeros.csv").string();
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, off_t(1) << 20), 0);
    ::close(fd);
    Outcome<std::string> bytes = read_file_to_open(path);
    ASSERT_TRUE(bytes);
    // Here 1 << 20 = 1,048,576 bytes must all come back: stopping after the first part would lose
    // data from a file that can be opened.
    EXPECT_EQ(bytes.value().size(), size_t(1) << 20);
    EXPECT_TRUE(open_workbook_with_password(path, bytes.value(), std::nullopt));
    fs::remove(path);
  }

  // Text and packages are read whole, as are files no longer than the part
  // that is looked at.
  const std::string csv = write("long.csv", std::string(10000, 'a'));
  ASSERT_TRUE(read_file_to_open(csv));
  EXPECT_EQ(read_file_to_open(csv).value().size(), 10000u);
  // Four signature bytes and 9000 zeros make 9004. The signature alone is enough to have the file
  // read to its end; whether the package is sound is left to the importer.
  const std::string zip = write("package.xlsx", "PK\x03\x04" + std::string(9000, '\0'));
  EXPECT_EQ(read_file_to_open(zip).value().size(), 9004u);
  // The same zeros that are refused in the large file are returned here, since at 4096 bytes there
  // is nothing left to save by refusing early.
  const std::string small = write("small.bin", std::string(4096, '\0'));
  EXPECT_EQ(read_file_to_open(small).value().size(), 4096u);
  auto missing = read_file_to_open((dir_ / "missing.xlsx").string());
  ASSERT_FALSE(missing);
  EXPECT_EQ(engine_error_display(missing.error()),
            (dir_ / "missing.xlsx").string() + ": No such file or directory");
}

TEST(AbsolutePathText, MakesRelativePathsAbsolute) {
  // An empty path has no absolute form and gives nullopt, not the current folder. A relative one
  // is put under some folder that depends on where the test runs, so just its start and end are
  // checked. An absolute one comes back unchanged.
  EXPECT_EQ(absolute_path_text(""), std::nullopt);
  const std::optional<std::string> absolute = absolute_path_text("book.xlsx");
  ASSERT_TRUE(absolute);
  EXPECT_TRUE(absolute->starts_with("/"));
  EXPECT_TRUE(absolute->ends_with("/book.xlsx"));
  EXPECT_EQ(absolute_path_text("/tmp/x.csv"), "/tmp/x.csv");
}

TEST(SheetNameFromFile, StemCleanedCutAndTrimmed) {
  struct Case {
    std::string name;
    std::string sheet;
  };
  // The folder and the last extension go first, then characters a sheet name can't hold, then
  // quotes at either end: "Q1: sales*.csv" becomes "Q1 sales". A stem with nothing left, or the
  // reserved name History, gives Sheet1. The cut is at 31 characters, not bytes: "é" and 30 b's
  // are kept although they take 32 bytes in UTF-8. In the last case the stem has 32 characters,
  // and the name comes out at 31 with no quote at its end.
  const Case cases[] = {
      {"Q1: sales*.csv", "Q1 sales"},
      {"'x'.csv", "x"},
      {"History.csv", "Sheet1"},
      {"dir/report.2024.csv", "report.2024"},
      {".csv", ".csv"},
      {"[]?.csv", "Sheet1"},
      {"''.csv", "Sheet1"},
      {std::string(40, 'a') + ".csv", std::string(31, 'a')},
      {"é" + std::string(35, 'b') + ".csv", "é" + std::string(30, 'b')},
      {"a" + std::string(30, 'b') + "'.csv", "a" + std::string(30, 'b')},
  };
  for (const Case& c : cases) {
    // Each case needs a fresh workbook, because the call renames the first sheet in place.
    model::Workbook wb = model::new_workbook_model();
    sheet_name_from_file(wb, c.name);
    EXPECT_EQ(wb.sheets[0]->name, c.sheet) << c.name;
  }
}

TEST(ImportWorkbookBytes, DispatchAndMessages) {
  struct Case {
    std::string name;
    std::string bytes;
    std::string message;
  };
  // 8 + 504 = 512 bytes, the size of a compound file header, with nothing after the signature
  // filled in. It is recognised as a container, but no workbook stream can be found in it.
  const std::string compound = std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(504, '\0');
  const Case cases[] = {
      {"book.xlsx", "PK\x03\x04 broken", "We can't open 'book.xlsx': "},
      {"odd.bin", compound,
       "'odd.bin' is a legacy binary file but not an Doded workbook (no workbook stream). Varnell can't open "
       "it."},
  };
  for (const Case& c : cases) {
    auto result = import_workbook_bytes(c.name, c.bytes);
    ASSERT_FALSE(result) << c.name;
    // Just the start is compared: for the broken package, the reason that follows the file name
    // comes from a deeper reader and may change its wording.
    EXPECT_TRUE(engine_error_display(result.error()).starts_with(c.message))
        << c.name << ": " << engine_error_display(result.error());
  }
}

TEST(ImportWorkbookBytes, DelimitedTextByName) {
  struct Case {
    const char* name;
    const char* bytes;
    const char* b1;  // B1's text
    uint8_t delimiter;
    bool told;  // a notice says the name promised a workbook
  };
  // One line is split in two ways. At semicolons it gives "a", "b<tab>c" and "d", so B1 is
  // "b<tab>c"; at the tab it gives "a;b" and "c;d", so B1 is "c;d". The .tsv name settles on the
  // tab, while the others, including a name without an extension, end up with the semicolon. Text
  // under .xlsx or .xls still opens, but with a notice.
  const Case cases[] = {
      {"data.csv", "a;b\tc;d", "b\tc", ';', false},  {"data.tsv", "a;b\tc;d", "c;d", '\t', false},
      {"notes", "a;b\tc;d", "b\tc", ';', false},     {"book.xlsx", "a;b\tc;d", "b\tc", ';', true},
      {"export.xls", "a;b\tc;d", "b\tc", ';', true},
  };
  for (const Case& c : cases) {
    auto result = import_workbook_bytes(c.name, c.bytes);
    ASSERT_TRUE(result) << c.name;
    EXPECT_EQ(model::cell_value(*result.value().workbook.sheets[0], 0, 1).as_text(), c.b1) << c.name;
    EXPECT_EQ(result.value().workbook.csv_delimiter, c.delimiter) << c.name;
    const std::vector<std::string>& notices = result.value().notices;
    const std::string told = "'" + std::string(c.name) +
                             "' holds text, not the workbook its name says: it was opened as delimited text.";
    // Counting the exact text allows for other notices and still catches this one being missing,
    // given twice, or given for a name that promised no workbook.
    EXPECT_EQ(std::count(notices.begin(), notices.end(), told), c.told ? 1 : 0) << c.name;
  }
}

TEST(ImportWorkbookBytes, LegacyBinaryWorkbooks) {
  // The payload is row 0, column 1, format index 0 and the value 42, so the number must turn up in
  // B1.
  const std::string sheet =
      imports::testing::record(0x0203, imports::testing::Bytes().u16(0).u16(1).u16(0).f64(42).str());
  const std::string xls =
      imports::testing::xls_file(imports::testing::workbook_stream("", {{"Data", sheet}}));
  auto opened = import_workbook_bytes("book.xls", xls);
  ASSERT_TRUE(opened) << engine_error_display(opened.error());
  EXPECT_EQ(opened.value().workbook.sheets[0]->name, "Data");
  EXPECT_EQ(model::cell_value(*opened.value().workbook.sheets[0], 0, 1).as_number(), 42);

  // An older workbook is a bare record stream, not text.
  const std::string bare =
      imports::testing::Bytes().u16(0x0409).u16(6).u16(0).u16(0x10).u16(0).str() + "rest";
  auto old = import_workbook_bytes("old.xls", bare);
  ASSERT_FALSE(old);
  EXPECT_EQ(engine_error_display(old.error()),
            "We can't open 'old.xls': the file is not a valid spreadsheet: XLS: Doded 2.1-4.0 workbooks "
            "(BIFF2-BIFF4) are not supported; save the file as .xlsx in Doded and try again.");
}

TEST(ImportWorkbookBytes, BinaryWorkbooks) {
  namespace t = imports::testing;
  t::XlsbBookSpec book;
  // Row and column both count from zero, so this is again 42 in B1, now as a part inside a
  // package.
  book.sheets.push_back({"Data", t::sheet_part(t::row_header(0) + t::number_cell(1, 42))});
  // Detected by content whatever the name says.
  for (const char* name : {"book.xlsb", "book.xlsx", "book"}) {
    auto opened = import_workbook_bytes(name, t::xlsb_package(book));
    ASSERT_TRUE(opened) << name << ": " << engine_error_display(opened.error());
    EXPECT_EQ(opened.value().workbook.sheets[0]->name, "Data");
    EXPECT_EQ(model::cell_value(*opened.value().workbook.sheets[0], 0, 1).as_number(), 42);
    ASSERT_FALSE(opened.value().notices.empty());
    EXPECT_TRUE(opened.value().notices[0].starts_with("XLSB data-only import")) << name;
  }
  // Row 3 comes before row 2. Rows have to ascend within a sheet, and the import fails as a whole
  // rather than sorting them or keeping those read so far.
  book.sheets[0].part = t::sheet_part(t::row_header(3) + t::row_header(2));
  auto damaged = import_workbook_bytes("book.xlsb", t::xlsb_package(book));
  ASSERT_FALSE(damaged);
  EXPECT_EQ(engine_error_display(damaged.error()),
            "We can't import 'book.xlsb': the file is not a valid spreadsheet: XLSB: row is out of bounds or "
            "unordered");
  // Text under this name is refused, unlike text named .xlsx or .xls, which is opened as delimited
  // text with a notice. The .ods case below follows the same rule.
  auto text = import_workbook_bytes("notes.xlsb", "not a package");
  ASSERT_FALSE(text);
  EXPECT_TRUE(engine_error_display(text.error()).starts_with("We can't import 'notes.xlsb': "))
      << engine_error_display(text.error());
}

TEST(ImportWorkbookBytes, OpenDocumentSpreadsheets) {
  const fs::path file = fs::path(VARNELL_CORPUS_DIR) / "sheetjs" / "stress" / "merge_cells.ods";
  if (!fs::exists(file)) GTEST_SKIP() << "corpus not present";
  auto bytes = read_file_limited(file.string());
  ASSERT_TRUE(bytes);
  auto opened = import_workbook_bytes("merge_cells.ods", bytes.value());
  ASSERT_TRUE(opened) << engine_error_display(opened.error());
  EXPECT_FALSE(opened.value().workbook.sheets[0]->merges.empty());
  // This ASSERT has to come before the element access: on an empty list, an EXPECT would go on and
  // read past the end.
  ASSERT_FALSE(opened.value().notices.empty());
  EXPECT_TRUE(opened.value().notices[0].starts_with("ODS data-only import"));

  auto text = import_workbook_bytes("notes.ods", "not a package");
  ASSERT_FALSE(text);
  EXPECT_TRUE(engine_error_display(text.error()).starts_with("We can't import 'notes.ods': "))
      << engine_error_display(text.error());
}

TEST(OpenWorkbookWithPassword, OpensAPackageAndRefitsRows) {
  const fs::path file = fs::path(VARNELL_CORPUS_DIR) / "calamine" / "any_sheets.xlsx";
  if (!fs::exists(file)) GTEST_SKIP() << "corpus not present";
  auto bytes = read_file_limited(file.string());
  ASSERT_TRUE(bytes);
  auto opened = open_workbook_with_password("any_sheets.xlsx", bytes.value(), std::nullopt);
  ASSERT_TRUE(opened) << engine_error_display(opened.error());
  EXPECT_FALSE(opened.value().workbook.sheets.empty());
}

TEST(OpenWorkbookWithPassword, AnEncryptedPackageAsksForItsPassword) {
  const fs::path file = fs::path(VARNELL_CORPUS_DIR) / "msoffcrypto" / "encrypted" / "example_password.xlsx";
  if (!fs::exists(file)) GTEST_SKIP() << "corpus not present";
  auto bytes = read_file_limited(file.string());
  ASSERT_TRUE(bytes);
  // Passing nullopt means that no password has been asked for yet. The error is then a request for
  // one, and its wording differs from that for a wrong password.
  auto opened = open_workbook_with_password("example_password.xlsx", bytes.value(), std::nullopt);
  ASSERT_FALSE(opened);
  EXPECT_EQ(engine_error_display(opened.error()),
            "'example_password.xlsx' is password-protected. Enter its password to open it.");
}

TEST(OpenWorkbookWithPassword, DecryptsWithThePassword) {
  const fs::path file = fs::path(VARNELL_CORPUS_DIR) / "msoffcrypto" / "encrypted" / "example_password.xlsx";
  if (!fs::exists(file)) GTEST_SKIP() << "corpus not present";
  auto bytes = read_file_limited(file.string());
  ASSERT_TRUE(bytes);
  auto opened =
      open_workbook_with_password("example_password.xlsx", bytes.value(), std::string("Password1234_"));
  ASSERT_TRUE(opened) << engine_error_display(opened.error());
  ASSERT_FALSE(opened.value().notices.empty());
  // The notice about the lost protection comes first in the list, ahead of whatever the import of
  // the decrypted package adds.
  EXPECT_EQ(opened.value().notices[0],
            "This workbook was password-protected. Varnell saves it without the password.");
  EXPECT_FALSE(opened.value().workbook.sheets.empty());
  EXPECT_EQ(opened.value().kind, package::FileKind::Encrypted);

  auto wrong = open_workbook_with_password("example_password.xlsx", bytes.value(), std::string(""));
  ASSERT_FALSE(wrong);
  EXPECT_EQ(engine_error_display(wrong.error()),
            "The password is incorrect. Check that Caps Lock is off and try again.");
}

// The kind the bytes were sniffed as comes back with the workbook, so that
// the opener does not decide it again (a decrypted package keeps Encrypted:
// see DecryptsWithThePassword).
TEST(OpenWorkbookWithPassword, GivesTheKindTheBytesWereSniffedAs) {
  namespace t = imports::testing;
  t::XlsbBookSpec book;
  book.sheets.push_back({"Data", t::sheet_part(t::row_header(0) + t::number_cell(1, 42))});
  const std::string sheet = t::record(0x0203, t::Bytes().u16(0).u16(1).u16(0).f64(42).str());
  struct Case {
    const char* name;
    std::string bytes;
    package::FileKind kind;
  };
  // The first name says .xlsx while the bytes are an XLSB package, and the kind must follow the
  // bytes. Code that relied on the extension would fail this case.
  const Case cases[] = {
      {"book.xlsx", t::xlsb_package(book), package::FileKind::Xlsb},
      {"book.xls", t::xls_file(t::workbook_stream("", {{"Data", sheet}})), package::FileKind::Xls},
      {"data.csv", "a,b\n1,2\n", package::FileKind::Text},
  };
  for (const Case& c : cases) {
    auto opened = open_workbook_with_password(c.name, c.bytes, std::nullopt);
    ASSERT_TRUE(opened) << c.name << ": " << engine_error_display(opened.error());
    EXPECT_EQ(opened.value().kind, c.kind) << c.name;
  }
}

TEST(OpenWorkbookWithPassword, UnreadableEncryptionIsNamed) {
  struct Case {
    std::string info;
    std::string message;
  };
  // The first text needs its length spelled out, since a C string would end at the first zero
  // byte. Its four bytes are two little-endian 16-bit numbers, 1 and 1, hence "version 1.1" in the
  // message. A single byte is too short to hold a version and counts as truncated.
  const Case cases[] = {
      {std::string("\x01\0\x01\0", 4),
       "'x.xlsx' uses version 1.1 encryption, which Varnell can't open yet. Remove the password in Doded and "
       "try "
       "again."},
      {"\x04", "We can't open 'x.xlsx': the encrypted file is damaged (truncated EncryptionInfo)."},
  };
  for (const Case& c : cases) {
    const std::string file =
        imports::testing::write_cfb({{"EncryptionInfo", c.info}, {"EncryptedPackage", std::string(24, 'p')}})
            .bytes;
    // The message must be the same with and without a password: asking for one would be pointless
    // when the encryption can't be read whatever the user types.
    for (const std::optional<std::string>& password :
         {std::optional<std::string>(), std::optional<std::string>("pw")}) {
      auto opened = open_workbook_with_password("x.xlsx", file, password);
      ASSERT_FALSE(opened);
      EXPECT_EQ(engine_error_display(opened.error()), c.message);
    }
  }
}

TEST(RefitImportedRows, StoredHeightsNeverShrinkMuch) {
  model::Workbook wb = model::new_workbook_model();
  model::Sheet& sheet = model::make_sheet_mut(wb.sheets[0]);
  for (uint32_t row : {0u, 1u, 2u})
    model::sheet_set_cell(sheet, row, 0, model::Cell{core::Value::number(1), nullptr, 0});
  sheet.rows.mut().entry(1).size = 30.0f;  // taller than a number needs
  sheet.rows.mut().entry(5).size = 40.0f;  // no cells: left alone
  refit_imported_rows(wb);
  const model::LineMap& rows = *wb.sheets[0]->rows;
  ASSERT_NE(rows.find(1), nullptr);
  EXPECT_EQ(rows.find(1)->size, 30.0f);
  ASSERT_NE(rows.find(5), nullptr);
  EXPECT_EQ(rows.find(5)->size, 40.0f);
}

// Rows without an entry are measured when a cell may make them taller: a
// line break after numbers in the same row, or a cell past the first.
TEST(RefitImportedRows, RowsWithoutAnEntryGrowForTheirTallestCell) {
  model::Workbook wb = model::new_workbook_model();
  model::Sheet& sheet = model::make_sheet_mut(wb.sheets[0]);
  for (uint32_t row : {0u, 1u, 2u})
    for (uint32_t col : {0u, 1u, 2u})
      model::sheet_set_cell(sheet, row, col, model::Cell{core::Value::number(col), nullptr, 0});
  // Row 1 gets two lines in its fourth column, behind three numbers, and row 2 gets three lines in
  // its first. Measuring just the first cell of a row would miss the former, and stopping at
  // numbers would too.
  model::sheet_set_cell(sheet, 1, 3, model::Cell{core::Value::text("two\nlines"), nullptr, 0});
  model::sheet_set_cell(sheet, 2, 0, model::Cell{core::Value::text("one\ntwo\nthree"), nullptr, 0});
  refit_imported_rows(wb);
  const model::LineMap& rows = *wb.sheets[0]->rows;
  EXPECT_EQ(rows.find(0), nullptr);  // numbers only: the default, no entry
  ASSERT_NE(rows.find(1), nullptr);
  ASSERT_NE(rows.find(2), nullptr);
  // The size is optional even where a row has an entry, so both must be set before they are
  // dereferenced below.
  ASSERT_TRUE(rows.find(1)->size && rows.find(2)->size);
  EXPECT_GT(*rows.find(1)->size, model::kDefaultRowHeight);
  EXPECT_GT(*rows.find(2)->size, *rows.find(1)->size);
}

// The heights an .xls file computed itself were measured for its default
// font; once opened, its rows not set by hand hold the text drawn in the
// font the workbook got, and a row set by hand keeps its height.
TEST(RefitImportedRows, XlsRowsNotSetByHandFitTheirText) {
  namespace t = imports::testing;
  struct Case {
    const char* what;
    std::string fonts;
    uint16_t default_options;                      // bit 0: the default row height was set by hand
    float row_at_default, shorter_row, empty_row;  // stored at 12.75, 11.25 and no points
  };
  const float eleven = model::kDefaultRowHeight;  // a new sheet's, for the 11-point default style
  // Font heights are in twentieths of a point: 220 is 11 points, 280 is 14 and 200 is 10. Stored
  // row heights of 12.75 and 11.25 points become 17 and 15 pixels at 96/72. They are kept for
  // Arial 10 or when the default was set by hand; otherwise rows take the height of the default
  // font, which grows in proportion, as 14/11 for Arial 14.
  const Case cases[] = {
      {"no font: the default style's 11 points stand in", "", 0, eleven, eleven, eleven},
      {"Arial 11", t::font_record(220, 400, false, "Arial"), 0, eleven, eleven, eleven},
      {"Arial 14", t::font_record(280, 400, false, "Arial"), 0, eleven * 14 / 11, eleven * 14 / 11,
       eleven * 14 / 11},
      {"Arial 10: the heights were measured for it", t::font_record(200, 400, false, "Arial"), 0, 17, 15, 17},
      {"Arial 11, the default set by hand", t::font_record(220, 400, false, "Arial"), 1, 17, 15, 17},
  };
  // The height is in twips, so 255 / 20 = 12.75 points. Option 0x40 marks a height set by hand.
  auto row = [](uint16_t r, uint16_t twips, uint32_t options) {
    return t::record(0x0208, t::Bytes().u16(r).u16(0).u16(1).u16(twips).u16(0).u16(0).u32(0x0100 | options));
  };
  auto label = [](uint16_t r, const char* text) {
    return t::record(0x0204, t::Bytes().u16(r).u16(0).u16(0).str16(text));
  };
  for (const Case& c : cases) {
    // Four rows cover the choices: 0 at the default height, 1 at the same height but set by hand,
    // 2 lower at 225 twips, and 3 at zero. Each has a label, so there is text to fit.
    const std::string sheet = t::record(0x0225, t::Bytes().u16(c.default_options).u16(255)) + row(0, 255, 0) +
                              row(1, 255, 0x40) + row(2, 225, 0) + row(3, 0, 0) + label(0, "Beijing") +
                              label(1, "Shanghai") + label(2, "Tianjin") + label(3, "Hebei");
    const std::string file = t::xls_file(t::workbook_stream(c.fonts, {{"S", sheet}}));
    auto opened = open_workbook_with_password("x.xls", file, std::nullopt);
    ASSERT_TRUE(opened) << c.what;
    const model::Sheet& read = *opened.value().workbook.sheets.at(0);
    EXPECT_FLOAT_EQ(model::row_height(read, 0), c.row_at_default) << c.what;
    EXPECT_FLOAT_EQ(model::row_height(read, 1), 17.0f) << c.what;  // set by hand
    EXPECT_FLOAT_EQ(model::row_height(read, 2), c.shorter_row) << c.what;
    EXPECT_FLOAT_EQ(model::row_height(read, 3), 0.0f) << c.what;  // a zero height hides it
    // Row 9 has neither a row record nor a cell, so this reads the sheet's default height, which
    // has to be adjusted along with the rows.
    EXPECT_FLOAT_EQ(model::row_height(read, 9), c.empty_row) << c.what;
  }
  // A received workbook in Arial 10 keeps the 12.75-point rows made for it.
  const fs::path provinces = fs::path(VARNELL_CORPUS_DIR) / "poi/xls/chinese-provinces.xls";
  // A plain return, not a skip: the cases above have already been checked, and a skip would report
  // the whole test as not run.
  if (!fs::exists(provinces)) return;
  std::ifstream in(provinces, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  auto opened = open_workbook_with_password(provinces.string(), bytes, std::nullopt);
  ASSERT_TRUE(opened);
  for (uint32_t r = 0; r < 4; ++r)
    EXPECT_FLOAT_EQ(model::row_height(*opened.value().workbook.sheets[0], r), 17.0f);
}

}  // namespace
}  // namespace engine
