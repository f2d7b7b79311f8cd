/*
 * Feeds hand-made byte strings to the format sniffer and checks which kind of file it reports,
 * then covers the notice list and the error texts. Zip inputs come from the shared fixture, while
 * compound files are laid out here field by field. Damaged inputs matter as much as good ones: the
 * sniffer answers with a file kind in each case and has no error result.
 */
#include "package/sniff.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "package/notices.h"
#include "package/xlsx_error.h"
#include "zip_fixture.h"

namespace sniff_test {

using package::FileKind;
using xlsx_test::put16;
using xlsx_test::put32;

// One directory entry of a compound file. Kind 5 is the root, 1 a storage and 2 a stream. The
// links are indexes into the same list, and 0xFFFFFFFF means no entry.
struct CfbEntry {
  std::string name;
  uint8_t kind;
  uint32_t left = 0xFFFFFFFF, right = 0xFFFFFFFF, child = 0xFFFFFFFF;
};

// A compound file of 512-byte sectors: header, one FAT sector, one directory sector.
std::string compound_file(const std::vector<CfbEntry>& entries, uint32_t first_directory_sector = 1) {
  std::string out("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
  out.append(16, '\0');
  // These fields give the format version, the byte order mark and the sector sizes as powers of
  // two: 9 means 512 bytes and 6 means 64.
  put16(out, 0x3E);
  put16(out, 3);
  put16(out, 0xFFFE);
  put16(out, 9);
  put16(out, 6);
  out.append(6, '\0');
  put32(out, 0);
  put32(out, 1);
  // Sector n starts at 512 * (n + 1), because the header takes the first 512 bytes. The default of
  // 1 puts the directory at byte 1024.
  put32(out, first_directory_sector);
  put32(out, 0);
  put32(out, 4096);
  // 0xFFFFFFFE ends a chain. Used as a first sector, it says there is no such chain at all.
  put32(out, 0xFFFFFFFE);
  put32(out, 0);
  put32(out, 0xFFFFFFFE);
  put32(out, 0);
  put32(out, 0);  // DIFAT[0]: the FAT is sector 0
  while (out.size() < 512) put32(out, 0xFFFFFFFF);
  // The allocation table has one slot per sector: slot 0 marks the table itself, and slot 1 ends
  // the directory after a single sector.
  put32(out, 0xFFFFFFFD);
  put32(out, 0xFFFFFFFE);
  while (out.size() < 1024) put32(out, 0xFFFFFFFF);
  // Four entries of 128 bytes fill the directory sector exactly, so a list longer than four would
  // be cut.
  for (size_t i = 0; i < 4; ++i) {
    std::string e(128, '\0');
    if (i < entries.size()) {
      const CfbEntry& c = entries[i];
      // Names are UTF-16 with the low byte first. An ASCII character goes into the even byte and
      // the zero after it is already there.
      for (size_t k = 0; k < c.name.size(); ++k) e[2 * k] = c.name[k];
      std::string tail;
      // The length is in bytes and includes the terminator, so Book gives 2 * 4 + 2 = 10.
      put16(tail, uint16_t(2 * c.name.size() + 2));
      tail.push_back(char(c.kind));
      tail.push_back('\1');
      put32(tail, c.left);
      put32(tail, c.right);
      put32(tail, c.child);
      // The tail starts at byte 64 with the length, kind and colour, which puts the three links at
      // 68, 72 and 76.
      e.replace(64, tail.size(), tail);
    } else {
      // In an unused slot, links left at zero would point at the root entry, so they are set to no
      // entry.
      for (int k : {68, 72, 76}) e.replace(size_t(k), 4, "\xFF\xFF\xFF\xFF");
    }
    out += e;
  }
  return out;
}

// Only the declared content type varies. The workbook part is called workbook.bin either way, so a
// test can tell that the type decides and not the extension.
std::string xlsb_package(const char* main_type) {
  std::string types = std::string(
                          "<Types><Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                          "<Override PartName=\"/xl/workbook.bin\" ContentType=\"") +
                      main_type + "\"/></Types>";
  return xlsx_test::raw_zip(
      {xlsx_test::deflated("[Content_Types].xml", types),
       xlsx_test::deflated(
           "_rels/.rels",
           "<Relationships><Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/"
           "officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.bin\"/>"
           "</Relationships>"),
       xlsx_test::stored("xl/workbook.bin", "bin")});
}

TEST(Sniff, TextAndUnrecognisedBytes) {
  std::string printable(100, 'a');
  std::string five = printable, six = printable;
  // Five control bytes in a hundred still pass as text and six do not, which pins the limit from
  // both sides.
  for (int i = 0; i < 5; ++i) five[size_t(i * 10)] = '\x01';
  for (int i = 0; i < 6; ++i) six[size_t(i * 10)] = '\x01';
  std::string late_nul(6000, 'x');
  late_nul[5000] = '\0';
  std::string early_nul(6000, 'x');
  // A NUL at offset 4095 rules out text while one at 5000 goes unnoticed, so only the beginning of
  // the file is examined.
  early_nul[4095] = '\0';
  // A byte order mark alone counts as text. Vertical tab and form feed are ordinary: the two make
  // up 2 of 12 bytes in their case, which would exceed the limit if they counted as control bytes.
  struct Case {
    std::string bytes;
    FileKind kind;
  } cases[] = {
      {"", FileKind::Unrecognised},
      {"A", FileKind::Text},
      {std::string(1, '\0'), FileKind::Unrecognised},
      {"\xFF\xFE", FileKind::Text},
      {"\xFE\xFF", FileKind::Text},
      {"\xEF\xBB\xBF", FileKind::Text},
      {"PK\x03", FileKind::Unrecognised},
      {five, FileKind::Text},
      {six, FileKind::Unrecognised},
      {late_nul, FileKind::Text},
      {early_nul, FileKind::Unrecognised},
      {"a,b\r\n1,2\t\x0B\x0C\n", FileKind::Text},
      {"\xD0\x9F\xD1\x80\xD0\xB8\xE4\xB8\xAD\xE6\x96\x87", FileKind::Text},
      {"\x7F", FileKind::Unrecognised},
  };
  for (const auto& c : cases) EXPECT_EQ(package::sniff_file_format(c.bytes), c.kind) << c.bytes.size();
}

TEST(Sniff, ZipPackages) {
  using xlsx_test::stored;
  std::string ods = xlsx_test::raw_zip(
      {stored("mimetype", "application/vnd.oasis.opendocument.spreadsheet"), stored("content.xml", "<x/>")});
  std::string odt = xlsx_test::raw_zip({stored("mimetype", "application/vnd.oasis.opendocument.text")});
  std::string xlsx = xlsx_test::raw_zip({stored("xl/workbook.xml", "<workbook/>")});
  EXPECT_EQ(package::sniff_file_format(ods), FileKind::Ods);
  // A zip that is recognised as nothing more specific is reported as Xlsx, even this text
  // document.
  EXPECT_EQ(package::sniff_file_format(odt), FileKind::Xlsx);
  EXPECT_EQ(package::sniff_file_format(xlsx), FileKind::Xlsx);
  EXPECT_EQ(
      package::sniff_file_format(xlsb_package("application/vnd.ms-excel.sheet.binary.macroEnabled.main")),
      FileKind::Xlsb);
  EXPECT_EQ(package::sniff_file_format(
                xlsb_package("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml")),
            FileKind::Xlsx);
  // A zip signature decides the branch even when nothing after it is readable.
  EXPECT_EQ(package::sniff_file_format("PK\x05\x06 broken"), FileKind::Xlsx);
  EXPECT_EQ(package::sniff_file_format(std::string("PK\x07\x08", 4)), FileKind::Xlsx);
}

TEST(Sniff, CompoundFiles) {
  auto root = [](uint32_t child) { return CfbEntry{"Root Entry", 5, 0xFFFFFFFF, 0xFFFFFFFF, child}; };
  // Workbook is found in either letter case, but it has to be a stream: the last case gives that
  // name to a storage. In the Data case, the match is reached through the left sibling link.
  struct Case {
    std::string bytes;
    FileKind kind;
  } cases[] = {
      {compound_file({root(1), {"Workbook", 2}}), FileKind::Xls},
      {compound_file({root(1), {"workbook", 2}}), FileKind::Xls},
      {compound_file({root(1), {"Book", 2}}), FileKind::Xls},
      {compound_file({root(1), {"EncryptionInfo", 2}}), FileKind::Encrypted},
      {compound_file({root(1), {"Data", 2, 2, 0xFFFFFFFF}, {"EncryptedPackage", 2}}), FileKind::Encrypted},
      {compound_file({root(1), {"WordDocument", 2}}), FileKind::CompoundOther},
      // A workbook stream inside a sub-storage is not the file's workbook.
      {compound_file({root(1), {"Folder", 1, 0xFFFFFFFF, 0xFFFFFFFF, 2}, {"Workbook", 2}}),
       FileKind::CompoundOther},
      // Siblings that loop end the search instead of hanging it.
      {compound_file({root(1), {"A", 2, 2, 2}, {"B", 2, 1, 1}}), FileKind::CompoundOther},
      {compound_file({root(1), {"Workbook", 1}}), FileKind::CompoundOther},
  };
  for (const auto& c : cases) EXPECT_EQ(package::sniff_file_format(c.bytes), c.kind);
  // A directory chain that leaves the file: the names are searched in the raw bytes.
  std::string damaged = compound_file({root(1), {"EncryptedPackage", 2}}, 50);
  EXPECT_EQ(package::sniff_file_format(damaged), FileKind::Encrypted);
  std::string damaged_xls = compound_file({root(1), {"Workbook", 2}}, 50);
  // The raw search recognises the encryption name but doesn't take a workbook name as proof of a
  // workbook.
  EXPECT_EQ(package::sniff_file_format(damaged_xls), FileKind::CompoundOther);
  EXPECT_EQ(package::sniff_file_format(std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)),
            FileKind::CompoundOther);
}

TEST(Notices, KeptOnceInOrderUpToAThousand) {
  package::NoticeList list;
  package::push_notice(list, "no styles part");
  package::push_notice_str(list, "missing part xl/a.xml");
  package::push_notice(list, "no styles part");
  package::push_notice(list, "No styles part");  // letter case counts
  // The repeated text is dropped and the first one keeps its place.
  EXPECT_EQ(list.texts(),
            (std::vector<std::string>{"no styles part", "missing part xl/a.xml", "No styles part"}));
  for (int i = 0; i < 2000; ++i) package::push_notice(list, "notice " + std::to_string(i));
  EXPECT_EQ(list.size(), 1000u);
  // Three notices were there already, so 997 more fit, numbered 0 to 996.
  EXPECT_EQ(list.texts().back(), "notice 996");
  package::push_notice(list, "a new one");
  // A full list turns the newcomer away and doesn't push out an older one.
  EXPECT_EQ(list.size(), 1000u);
  std::vector<std::string> taken = list.take();
  EXPECT_EQ(taken.size(), 1000u);
  // Taking the notices leaves the list empty.
  EXPECT_EQ(list.size(), 0u);
}

TEST(XlsxError, DisplayTexts) {
  // The error kind supplies the opening words and the stored text follows after a colon.
  EXPECT_EQ(package::xlsx_error_text(package::XlsxError::zip("i/o error")),
            "the file is not a valid zip package: i/o error");
  EXPECT_EQ(package::xlsx_error_text(package::XlsxError::xml("no root element")),
            "the file contains invalid XML: no root element");
  EXPECT_EQ(package::xlsx_error_text(package::XlsxError::invalid("no workbook part")),
            "the file is not a valid spreadsheet: no workbook part");
  EXPECT_EQ(package::xlsx_error_text(package::XlsxError::too_large("package expands to more than 1 GB")),
            "the file is too large: package expands to more than 1 GB");
}

}  // namespace sniff_test
