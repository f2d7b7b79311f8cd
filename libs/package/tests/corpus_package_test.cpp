// The package layer over real files from other programs: every workbook
// opens, every part reads and every XML part parses; damaged and hostile files
// end in a clear error, never a crash or runaway memory.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "package/package.h"
#include "package/sniff.h"
#include "package/xml/xml_reader.h"

namespace corpus_package_test {

namespace fs = std::filesystem;

// The corpus beside the checkout; a worktree one level deeper finds it one
// folder further up; VARNELL_CORPUS in the environment overrides both.
fs::path corpus_dir() {
  if (const char* env = std::getenv("VARNELL_CORPUS")) return fs::path(env);
  fs::path beside(VARNELL_CORPUS_DIR);
  if (fs::exists(beside)) return beside;
  return fs::path(VARNELL_SOURCE_DIR) / ".." / ".." / "shared" / "corpus";
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string extension_of(const fs::path& path) {
  std::string ext = path.extension().string();
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

bool is_xml_part(std::string_view name) {
  return name.ends_with(".xml") || name.ends_with(".rels") || name.ends_with(".vml");
}

bool in_damaged_folder(const fs::path& path) {
  std::string p = path.generic_string();
  return p.find("/corrupt/") != std::string::npos || p.find("/encrypted/") != std::string::npos;
}

// Reads every part of a package; the first error, or empty text.
std::string read_every_part(std::string_view bytes, size_t* parts_read) {
  auto package = package::open_package(bytes);
  if (!package) return package.error().text;
  for (const package::ZipEntry& entry : package->entries()) {
    if (is_xml_part(entry.name)) {
      auto raw = package::read_part_bytes(*package, entry.name, package::kMaxPartBytes);
      if (!raw) return raw.error().text;
      if (!raw->has_value() || (*raw)->empty()) continue;  // an empty part holds no XML to judge
      auto xml = package::parse_xml(**raw);
      if (!xml) return entry.name + ": " + xml.error().text;
    } else {
      auto raw = package::read_part_bytes(*package, entry.name, package::kMaxPartBytes);
      if (!raw) return raw.error().text;
    }
    ++*parts_read;
  }
  return {};
}

TEST(CorpusPackages, WorkbooksOpenAndEveryPartParses) {
  if (!fs::exists(corpus_dir())) GTEST_SKIP() << "no corpus at " << corpus_dir();
  size_t workbooks = 0, parts = 0;
  for (const auto& entry : fs::recursive_directory_iterator(corpus_dir())) {
    if (!entry.is_regular_file() || in_damaged_folder(entry.path())) continue;
    std::string ext = extension_of(entry.path());
    if (ext != ".xlsx" && ext != ".xlsm" && ext != ".xltx" && ext != ".ods" && ext != ".xlsb") continue;
    std::string bytes = read_file(entry.path());
    package::FileKind kind = package::sniff_file_format(bytes);
    if (kind == package::FileKind::Encrypted) continue;  // password-protected packages are compound files
    package::FileKind expected = ext == ".ods"    ? package::FileKind::Ods
                                 : ext == ".xlsb" ? package::FileKind::Xlsb
                                                  : package::FileKind::Xlsx;
    EXPECT_EQ(kind, expected) << entry.path();
    std::string error = read_every_part(bytes, &parts);
    // Two files are damaged for the package layer on purpose: one part really
    // fails its checksum; the other's parts are encrypted.
    if (entry.path().filename() == "issue252.xlsx") {
      EXPECT_EQ(error, "xl/_rels/workbook.xml.rels: Invalid checksum");
      continue;
    }
    if (entry.path().filename() == "pass_protected.ods") {
      EXPECT_EQ(error, "meta.xml: no root element");
      continue;
    }
    EXPECT_EQ(error, "") << entry.path();
    ++workbooks;
  }
  EXPECT_GT(workbooks, 500u);
  EXPECT_GT(parts, 5000u);
}

TEST(CorpusPackages, DamagedAndHostileFilesFailCleanly) {
  if (!fs::exists(corpus_dir())) GTEST_SKIP() << "no corpus at " << corpus_dir();
  size_t seen = 0, refused = 0;
  for (const auto& entry : fs::recursive_directory_iterator(corpus_dir())) {
    if (!entry.is_regular_file()) continue;
    std::string p = entry.path().generic_string();
    if (p.find("/corrupt/") == std::string::npos && extension_of(entry.path()) != ".dontuse") continue;
    std::string bytes = read_file(entry.path());
    package::FileKind kind = package::sniff_file_format(bytes);
    ++seen;
    if (kind != package::FileKind::Xlsx && kind != package::FileKind::Ods && kind != package::FileKind::Xlsb)
      continue;
    size_t parts = 0;
    std::string error = read_every_part(bytes, &parts);
    if (!error.empty()) ++refused;
  }
  EXPECT_GT(seen, 40u);
  EXPECT_GT(refused, 20u);
}

}  // namespace corpus_package_test
