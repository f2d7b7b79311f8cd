// Every XLSX-family file of the corpus goes through the import entry: the
// readable ones import with at least one sheet, damaged, hostile and
// encrypted ones end in a clear error or import with notices, and none
// crashes.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "package/sniff.h"
#include "xlsx/import_xlsx.h"

namespace corpus_import_test {

namespace fs = std::filesystem;

// The environment variable wins and is returned without a check that the folder exists; a wrong
// value makes the test skip. Otherwise the compiled-in folder is used if it exists, and last a
// path relative to the source folder.
fs::path corpus_dir() {
  if (const char* env = std::getenv("VARNELL_CORPUS")) return fs::path(env);
  fs::path beside(VARNELL_CORPUS_DIR);
  if (fs::exists(beside)) return beside;
  return fs::path(VARNELL_SOURCE_DIR) / ".." / ".." / "shared" / "corpus";
}

// Binary mode keeps the ZIP bytes free of newline translation. A file that cannot be opened gives
// an empty string.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The cast to unsigned char is needed because tolower is undefined for negative values other than
// EOF, which a plain char can hold.
bool is_xlsx_family(const fs::path& path) {
  std::string ext = path.extension().string();
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".xlsx" || ext == ".xlsm" || ext == ".xltx";
}

// Matches anywhere in the path. The generic form uses forward slashes on every platform, so
// "/corrupt/" also works on Windows.
bool in_folder(const fs::path& path, std::string_view folder) {
  return path.generic_string().find(folder) != std::string::npos;
}

TEST(CorpusImport, EveryWorkbookImportsOrFailsCleanly) {
  if (!fs::exists(corpus_dir())) GTEST_SKIP() << "no corpus at " << corpus_dir();
  size_t imported = 0, refused = 0, with_notices = 0;
  std::map<std::string, size_t> notice_counts;
  for (const auto& entry : fs::recursive_directory_iterator(corpus_dir())) {
    if (!entry.is_regular_file() || !is_xlsx_family(entry.path())) continue;
    const fs::path& path = entry.path();
    std::string bytes = read_file(path);
    const bool damaged = in_folder(path, "/corrupt/");
    // Decided from the content, not the name or folder, and before the import, so that both
    // outcomes below can be checked against it.
    const bool encrypted = package::sniff_file_format(bytes) == package::FileKind::Encrypted;
    auto result = xlsx::import_xlsx(bytes);
    if (!result.ok()) {
      ++refused;
      std::cout << "refused " << path.lexically_relative(corpus_dir()).generic_string() << ": "
                << package::xlsx_error_text(result.error()) << "\n";
      EXPECT_FALSE(result.error().text.empty()) << path;
      // A refusal is accepted only for damaged files, encrypted files and this one named file; any
      // other is a failure.
      EXPECT_TRUE(damaged || encrypted || path.filename() == "issue252.xlsx")
          << path << ": " << package::xlsx_error_text(result.error());
      continue;
    }
    // Encrypted files must be refused, while damaged ones may import.
    EXPECT_FALSE(encrypted) << path;
    ++imported;
    const model::Workbook& wb = result->workbook;
    EXPECT_FALSE(wb.sheets.empty()) << path;
    EXPECT_LT(wb.active_sheet, wb.sheets.size()) << path;
    // A scope, when present, is a sheet index, so it must be below the sheet count.
    for (const auto& name : *wb.names) {
      if (name.scope) {
        EXPECT_LT(*name.scope, wb.sheets.size()) << path << " " << name.name;
      }
    }
    if (!result->notices.empty()) ++with_notices;
    // Cuts each notice at the first quote, parenthesis or colon, so notices that differ only in
    // the details after it are counted together. Without such a character the whole text is the
    // key.
    for (const std::string& n : result->notices) ++notice_counts[n.substr(0, n.find_first_of("\"(:"))];
    if (std::getenv("VARNELL_CORPUS_VERBOSE")) {
      for (const std::string& n : result->notices) std::cout << path.filename().string() << ": " << n << "\n";
    }
  }
  // Keeps the test from passing on an almost empty folder or when few files were read.
  EXPECT_GT(imported, 400u);
  std::cout << "imported " << imported << ", refused " << refused << ", with notices " << with_notices
            << "\n";
  for (const auto& [notice, count] : notice_counts) std::cout << "  " << count << "x " << notice << "\n";
}

}  // namespace corpus_import_test
