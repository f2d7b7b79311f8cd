// An entry inflated while it is read gives the bytes and the verdict the
// whole read gives: the same text, the same faults for damaged data, a
// wrong checksum or an entry past the limit.

#include "package/zip/zip_entry_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>

#include "model/sheet_cells.h"
#include "package/package.h"
#include "package/zip/zip_reader.h"
#include "package/zip/zip_writer.h"
#include "xlsx/import_xlsx.h"
#include "xlsx/save_package.h"

namespace zip_entry_stream_test {

std::string rows(size_t n) {
  std::string s;
  for (size_t r = 1; r <= n; ++r)
    s += "<row r=\"" + std::to_string(r) + "\"><c r=\"A" + std::to_string(r) + "\"><v>" +
         std::to_string(r * 31 % 977) + "</v></c></row>";
  return s;
}

std::string archive_of(const std::string& data, uint16_t method = 8) {
  package::ZipWriter zip;
  if (method == 8) {
    EXPECT_TRUE(zip.add_entry("part.xml", data).ok());
  } else {
    package::StoredZipData stored;
    stored.compressed = data;
    stored.size = data.size();
    stored.method = 0;
    package::ZipWriter crc_of;
    (void)crc_of.add_entry("x", data);
    auto probe = package::ZipReader::open(crc_of.finish().value(), 10);
    stored.crc = probe->entries()[0].crc32;
    EXPECT_TRUE(zip.add_stored_entry("part.xml", stored).ok());
  }
  return zip.finish().value();
}

// What reading the whole entry gives: the bytes, or the fault's text.
std::string whole_read(const std::string& archive, uint64_t limit) {
  auto zip = package::ZipReader::open(archive, 10);
  auto bytes = zip->read(0, limit);
  return bytes ? *bytes : "fault: " + bytes.error().text;
}

// What the stream gives, read as a reader would: taking what arrives in
// steps, dropping most of what it passed; the bytes or the fault's text.
std::string streamed_read(const std::string& archive, uint64_t limit) {
  auto zip = package::ZipReader::open(archive, 10);
  auto stream = package::ZipEntryStream::open(*zip, 0, limit);
  if (!stream) return "fault: " + stream.error().text;
  std::string got;
  size_t taken = 0;               // of the bytes held
  const char* held_at = nullptr;  // where they were last given
  for (;;) {
    std::string_view held = (*stream)->wait_for(taken + 100'000);
    // Readers keep views into the bytes held while asking for more: growing
    // must never move them.
    if (held_at && !held.empty())
      EXPECT_EQ(static_cast<const void*>(held.data()), static_cast<const void*>(held_at));
    held_at = held.data();
    if (held.size() == taken) break;
    got.append(held.substr(taken));
    taken = held.size();
    if (taken > 10) {
      held = (*stream)->drop(taken - 10);
      EXPECT_EQ(held, std::string_view(got).substr(got.size() - 10));
      held_at = held.data();
      taken = 10;
    }
  }
  auto verdict = (*stream)->finish();
  if (!verdict) return "fault";  // in the inflater's words
  EXPECT_EQ(*verdict, got.size());
  return got;
}

// The same through the package: a part read whole, or streamed (dropping
// what was read) and judged at the end; the bytes or the fault's text.
// With `prepared`, another thread has the next text arrive before each
// step, as a reader working ahead has it done; the allowance the reader
// earns is asked for on the reader's thread only.
std::string part_read(const std::string& archive, uint64_t limit, bool streamed, bool prepared = false) {
  package::PackageLimits limits;
  limits.max_part_bytes = limit;
  auto package = package::open_package_with_limits(archive, limits);
  if (!streamed) {
    auto bytes = package::read_part_bytes(*package, "part.xml", package::kMaxPartBytes);
    return bytes ? **bytes : "fault: " + bytes.error().text;
  }
  auto part = package::open_part_stream(*package, "part.xml", limit);
  if (!part) return "fault: " + part.error().text;
  const std::thread::id reader = std::this_thread::get_id();
  (*part)->earn_with([reader] {
    EXPECT_EQ(std::this_thread::get_id(), reader);
    return uint64_t(0);
  });
  std::string got;
  std::string_view held = (*part)->arrived();
  while (!held.empty()) {
    got.append(held);
    held = (*part)->drop(held.size());
    if (prepared) std::thread([&part] { (*part)->prepare(300'000); }).join();
    if (held.empty() && !(*part)->extend(held, 100'000)) break;
  }
  auto verdict = (*part)->finish();
  if (!verdict) return "fault: " + verdict.error().text;
  return *verdict ? **verdict : got;
}

TEST(ZipEntryStream, GivesWhatTheWholeReadGives) {
  const std::string data = rows(400'000);  // several windows ahead
  ASSERT_GT(data.size(), size_t(12) << 20);
  const std::string deflated = archive_of(data);
  const std::string stored = archive_of(data, 0);
  // Damage: a flipped byte in the middle of the data; the checksum; the end cut off.
  std::string flipped = deflated;
  flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x5A);
  std::string bad_crc = deflated;
  auto zip = package::ZipReader::open(deflated, 10);
  const size_t crc_at = zip->entries()[0].local_header_offset + 14;
  bad_crc[crc_at] = char(bad_crc[crc_at] ^ 1);
  const size_t central = deflated.rfind(std::string("PK\x01\x02", 4));
  bad_crc[central + 16] = char(bad_crc[central + 16] ^ 1);
  std::string bad_stored_crc = stored;
  const size_t stored_central = stored.rfind(std::string("PK\x01\x02", 4));
  bad_stored_crc[stored_central + 16] = char(bad_stored_crc[stored_central + 16] ^ 1);

  struct Case {
    const char* what;
    const std::string& archive;
    uint64_t limit;
  } cases[] = {
      {"deflated", deflated, 1u << 30},
      {"stored", stored, 1u << 30},
      {"deflated past the limit", deflated, 5'000'000},
      {"stored past the limit", stored, 5'000'000},
      {"deflated exactly at the limit", deflated, data.size()},
      {"a flipped byte", flipped, 1u << 30},
      {"a wrong checksum", bad_crc, 1u << 30},
      {"a stored entry's wrong checksum", bad_stored_crc, 1u << 30},
  };
  for (const Case& c : cases) {
    const std::string want = whole_read(c.archive, c.limit);
    const std::string got = streamed_read(c.archive, c.limit);
    if (want.starts_with("fault: ")) {
      EXPECT_EQ(got, "fault") << c.what;
    } else {
      EXPECT_TRUE(got == want) << c.what << ": " << got.substr(0, 120) << " vs " << want.substr(0, 120);
    }
    if (c.limit >= data.size()) {
      const std::string whole_part = part_read(c.archive, c.limit, false);
      const std::string streamed_part = part_read(c.archive, c.limit, true);
      EXPECT_TRUE(streamed_part == whole_part)
          << c.what << ": " << streamed_part.substr(0, 120) << " vs " << whole_part.substr(0, 120);
      const std::string prepared_part = part_read(c.archive, c.limit, true, true);
      EXPECT_TRUE(prepared_part == whole_part)
          << c.what << ", prepared: " << prepared_part.substr(0, 120) << " vs " << whole_part.substr(0, 120);
    }
  }
}

TEST(ZipEntryStream, AStreamLeftHalfReadIsLetGo) {
  const std::string archive = archive_of(rows(300'000));
  auto zip = package::ZipReader::open(archive, 10);
  for (int i = 0; i < 5; ++i) {
    auto stream = package::ZipEntryStream::open(*zip, 0, 1u << 30);
    ASSERT_TRUE(stream.ok());
    EXPECT_GE((*stream)->wait_for(1000).size(), 1000u);
  }
}

// A sheet whose data turns out damaged only past its first rows is refused
// whole, with the fault of the part and none of the notices its rows gave.
TEST(ZipEntryStream, ASheetDamagedPastItsFirstRowsIsRefusedWhole) {
  std::string sheet =
      "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
      "<row r=\"1\"><c r=\"A1\"><v>not a number</v></c></row>" +
      rows(300'000) + "</sheetData></worksheet>";
  const char* ns = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
  xlsx::PackageWriter writer;
  xlsx::add_part(
      writer, "_rels/.rels", std::nullopt,
      std::string("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                  "<Relationship Id=\"rId1\" Type=\"") +
          ns + "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>");
  xlsx::add_part(writer, "xl/workbook.xml", std::nullopt,
                 "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                 "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
                 "<sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
  xlsx::add_part(
      writer, "xl/_rels/workbook.xml.rels", std::nullopt,
      std::string("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                  "<Relationship Id=\"rId1\" Type=\"") +
          ns + "worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>");
  xlsx::add_part(writer, "xl/worksheets/sheet1.xml", std::nullopt, sheet);
  const std::string good = package::write_package(std::move(writer)).value();
  auto zip = package::ZipReader::open(good, 10);
  size_t sheet_entry = 0;
  while (zip->entries()[sheet_entry].name != "xl/worksheets/sheet1.xml") ++sheet_entry;
  const package::ZipEntry& e = zip->entries()[sheet_entry];
  std::string damaged = good;
  const size_t near_end = size_t(e.local_header_offset + 30 + e.name.size() + e.compressed_size * 9 / 10);
  damaged[near_end] = char(damaged[near_end] ^ 0x5A);

  auto opened = xlsx::import_xlsx(good);
  ASSERT_TRUE(opened.ok());
  EXPECT_NE(std::find(opened->notices.begin(), opened->notices.end(), "some numeric cells could not be read"),
            opened->notices.end());
  auto damaged_zip = package::ZipReader::open(damaged, 10);
  auto whole = damaged_zip->read(sheet_entry, 1u << 30);
  ASSERT_FALSE(whole.ok());
  auto refused = xlsx::import_xlsx(damaged);
  ASSERT_TRUE(refused.ok());
  const std::string fault =
      "sheet \"Data\" could not be read: " +
      package::xlsx_error_text(package::XlsxError::zip("xl/worksheets/sheet1.xml: " + whole.error().text));
  EXPECT_NE(std::find(refused->notices.begin(), refused->notices.end(), fault), refused->notices.end())
      << fault << "\n"
      << testing::PrintToString(refused->notices);
  EXPECT_EQ(
      std::find(refused->notices.begin(), refused->notices.end(), "some numeric cells could not be read"),
      refused->notices.end());
  EXPECT_EQ(refused->workbook.sheets.size(), 1u);
  EXPECT_FALSE(model::used_range(*refused->workbook.sheets[0]));
}

}  // namespace zip_entry_stream_test
