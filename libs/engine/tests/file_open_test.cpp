/*
 * Drives the `file.open` command through engine_execute and checks both the JSON it returns and
 * the state it leaves in the Engine: the document list, the active index, paths and sheets. Input
 * comes as a path on disk or as base64 bytes, and refused input is covered as well as good. Two
 * helpers, import_warning_message and base64_decode_text, are called directly. Tests built on a
 * corpus workbook skip when it is absent, so a run without the corpus passes while checking less.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "docjson/workbook_text.h"
#include "engine/cmd/file/file_commands.h"
#include "engine/engine.h"
#include "engine/engine_error.h"
#include "engine/execution.h"
#include "engine/programmatic.h"
#include "engine_test_support.h"
#include "model/base64.h"
#include "model/cell_store.h"
#include "testsupport/testing/scratch_dir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Builds the path without touching the disk; the tests check that the file exists and skip if it
// does not.
fs::path corpus_file(const char* relative) { return fs::path(VARNELL_CORPUS_DIR) / relative; }

TEST(FileOpen, OpensAPathReplacingTheUntouchedBlank) {
  const fs::path file = corpus_file("calamine/any_sheets.xlsx");
  if (!fs::exists(file)) GTEST_SKIP() << "corpus not present";
  Engine engine = testing_support::engine_with_blank();
  auto opened = engine_execute(engine, "file.open", {{"path", file.string()}});
  ASSERT_TRUE(opened) << engine_error_display(opened.error());
  EXPECT_EQ(engine.documents.size(), 1u);  // the blank book made way
  // Index 0 because the opened book takes the place of the blank; had the blank stayed, it would
  // be 1.
  EXPECT_EQ(opened.value()["index"], 0);
  EXPECT_EQ(opened.value()["title"], "any_sheets.xlsx");
  EXPECT_FALSE(opened.value()["sheets"].empty());
  EXPECT_TRUE(opened.value()["warnings"].is_array());
  const Document& doc = engine.documents[0];
  ASSERT_TRUE(doc.path);
  EXPECT_EQ(doc.path->string(), file.string());
  ASSERT_TRUE(doc.workbook->source_path);
  EXPECT_TRUE(fs::path(doc.workbook->source_path->path).is_absolute());

  // The same path again: the open document is activated, nothing is read.
  create_blank_document(engine);
  auto again = engine_execute(engine, "file.open", {{"path", file.string()}});
  ASSERT_TRUE(again);
  // The whole object is compared, so an extra or missing key fails too.
  EXPECT_EQ(again.value(),
            (nlohmann::json{{"index", 0},
                            {"alreadyOpen", true},
                            {"note", "any_sheets.xlsx is already open; this is that workbook, which matches the file"}}));
  // The new blank had become active at index 1, so 0 here shows that the repeated open switched
  // back, and the count of two that it added no third document.
  EXPECT_EQ(engine.active, 0u);
  EXPECT_EQ(engine.documents.size(), 2u);
}

TEST(FileOpen, Base64BytesAndTheirName) {
  const fs::path file = corpus_file("calamine/any_sheets.xlsx");
  if (!fs::exists(file)) GTEST_SKIP() << "corpus not present";
  std::ifstream in(file, std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The prefix up to the comma is not base64 and has to be dropped before decoding.
  const std::string text =
      "data:application/octet-stream;base64," +
      model::base64_encode_bytes(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  Engine engine = engine_new();
  auto opened = engine_execute(engine, "file.open", {{"base64", text}, {"name", "report.xlsx"}});
  ASSERT_TRUE(opened) << engine_error_display(opened.error());
  EXPECT_EQ(opened.value()["title"], "report.xlsx");
  // Bytes bring a name but no file, so the title is set while both paths stay empty.
  EXPECT_FALSE(engine.documents[0].path);
  EXPECT_FALSE(engine.documents[0].workbook->source_path);

  // `-` belongs to the URL variant of base64, not to the standard alphabet, and is refused rather
  // than skipped.
  auto bad = engine_execute(engine, "file.open", {{"base64", "abc-def"}});
  ASSERT_FALSE(bad);
  EXPECT_EQ(engine_error_display(bad.error()), "invalid parameters for `file.open`: invalid base64");
}

// A text file's sheet is named after the file, whether the bytes come with
// a name or from a path.
TEST(FileOpen, TextFilesNameTheirSheetAfterTheFile) {
  const std::string csv = "a;b\n1;2\n";
  const std::string encoded =
      model::base64_encode_bytes(std::span(reinterpret_cast<const uint8_t*>(csv.data()), csv.size()));
  struct Case {
    const char* name;
    const char* sheet;
  };
  // The extension goes first, then what a sheet name cannot hold: `Q1: sales*.csv` loses the colon
  // and the asterisk, `'x'.csv` its outer quotes. `History` is a name spreadsheets reserve, so
  // that file gets the default `Sheet1`.
  const Case cases[] = {
      {"semi.csv", "semi"},      {"Q1: sales*.csv", "Q1 sales"},
      {"'x'.csv", "x"},          {"q.csv", "q"},
      {"History.csv", "Sheet1"}, {"tab.tsv", "tab"},
      {"notes.txt", "notes"},    {"noext", "noext"},
  };
  for (const Case& c : cases) {
    // A new engine for each case, so that back() is the document this case opened.
    Engine engine = engine_new();
    auto opened = engine_execute(engine, "file.open", {{"base64", encoded}, {"name", c.name}});
    ASSERT_TRUE(opened) << c.name << ": " << engine_error_display(opened.error());
    EXPECT_EQ(engine.documents.back().workbook->sheets.at(0)->name, c.sheet) << c.name;
  }
  const std::filesystem::path dir = testsupport::fresh_scratch_dir("text_sheet_name");
  const std::filesystem::path path = dir / "semi.csv";
  // The temporary stream is closed at the end of this statement, so the bytes are on disk before
  // the open below reads them.
  std::ofstream(path, std::ios::binary) << csv;
  Engine engine = engine_new();
  ASSERT_TRUE(engine_execute(engine, "file.open", {{"path", path.string()}}));
  EXPECT_EQ(engine.documents.back().workbook->sheets.at(0)->name, "semi");
  std::filesystem::remove_all(dir);
}

TEST(FileOpen, FailuresLeaveTheEngineAsItWas) {
  Engine engine = testing_support::engine_with_blank();
  const std::string missing = (fs::path(::testing::TempDir()) / "no-such-book.xlsx").string();
  auto absent = engine_execute(engine, "file.open", {{"path", missing}});
  ASSERT_FALSE(absent);
  EXPECT_EQ(engine_error_display(absent.error()), missing + ": No such file or directory");
  // The blank makes way only for a book that did open; here it is still present.
  EXPECT_EQ(engine.documents.size(), 1u);

  // Programmatic callers get an error instead of the file picker.
  auto picker = engine_execute_programmatic(engine, "file.open", nlohmann::json::object());
  ASSERT_FALSE(picker);
  EXPECT_EQ(engine_error_display(picker.error()),
            "invalid parameters for `file.open`: missing `path` or `base64`: programmatic calls never open "
            "dialogs");
  // A picker would be requested through ui_effects, so an empty list shows that none was.
  EXPECT_TRUE(engine.ui_effects.empty());
}

TEST(FileOpen, EncryptedPackageAsksForThePassword) {
  const fs::path file = corpus_file("msoffcrypto/encrypted/example_password.xlsx");
  if (!fs::exists(file)) GTEST_SKIP() << "corpus not present";
  Engine engine = engine_new();
  auto opened = engine_execute(engine, "file.open", {{"path", file.string()}});
  ASSERT_FALSE(opened);
  EXPECT_EQ(engine_error_display(opened.error()),
            "'" + file.string() + "' is password-protected. Enter its password to open it.");
  EXPECT_EQ(opened.error().kind, EngineErrorKind::PasswordNeeded) << "the interface asks for it by this kind";
  // The refusal comes before a document is added, so a second try with the password starts from a
  // clean list.
  EXPECT_TRUE(engine.documents.empty());
}

// An older file of the same name is truncated, and the stream is closed before the path is
// returned, so callers can open it at once.
fs::path write_text_file(const std::string& name, const std::string& text) {
  const fs::path path = fs::path(::testing::TempDir()) / name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// Takes a model through workbook_document, a file and `file.open`, then looks for the same cell in
// what comes back.
TEST(FileOpen, NativeJsonWorkbooks) {
  model::Workbook wb = model::new_workbook_model();
  model::cell_store_set(wb.sheets[0].mut().cells, 2, 1, model::Cell{core::Value::text("kept"), nullptr, 0});
  const core::Result<std::string> text = docjson::workbook_document(wb);
  ASSERT_TRUE(text.ok());
  for (const char* name : {"book-open.json", "book-open.qvjson"}) {
    Engine engine = engine_new();
    auto opened = engine_execute(engine, "file.open", {{"path", write_text_file(name, *text).string()}});
    ASSERT_TRUE(opened) << engine_error_display(opened.error());
    const model::Workbook& back = *engine.documents[0].workbook;
    ASSERT_EQ(back.sheets.size(), 1u);
    EXPECT_EQ(model::find_cell(back.sheets[0]->cells, 2, 1).value().as_text(), "kept") << name;
  }

  // A document without sheets opens with one.
  std::string no_sheets = *text;
  // Cuts out the sheets array: `start` is the first `[` in the text, `end` the newline before the
  // closing bracket at two spaces of indent. That newline, two spaces and `]` make four
  // characters, hence `end + 4`, and the comma after them stays. This relies on the layout
  // workbook_document writes, with sheets as the first array.
  const size_t start = no_sheets.find('[');
  const size_t end = no_sheets.find("\n  ],");
  ASSERT_NE(end, std::string::npos);
  no_sheets.replace(start, end + 4 - start, "[]");
  Engine engine = engine_new();
  auto opened =
      engine_execute(engine, "file.open", {{"path", write_text_file("no-sheets.json", no_sheets).string()}});
  ASSERT_TRUE(opened) << engine_error_display(opened.error());
  EXPECT_EQ(engine.documents[0].workbook->sheets.size(), 1u);

  // A damaged document opens nothing and says where it broke.
  const std::string damaged = "{\n  \"sheets\": [1]\n}";
  auto refused =
      engine_execute(engine, "file.open", {{"path", write_text_file("damaged.json", damaged).string()}});
  ASSERT_FALSE(refused);
  EXPECT_EQ(
      engine_error_display(refused.error()),
      "not a Varnell JSON workbook: invalid type: integer `1`, expected struct Sheet at line 2 column 14");
  // The one document is the book without sheets opened above in the same engine.
  EXPECT_EQ(engine.documents.size(), 1u);
}

TEST(ImportWarningMessage, FirstFiveAndACount) {
  // Nothing to say is nullopt, not an empty string.
  EXPECT_EQ(import_warning_message({}), std::nullopt);
  const std::vector<std::string> only_password = {
      "This workbook was password-protected. Varnell saves it without the password."};
  EXPECT_EQ(import_warning_message(only_password), std::nullopt);
  std::vector<std::string> seven;
  for (int i = 1; i <= 7; ++i) seven.push_back("w" + std::to_string(i));
  // Five messages with a blank line between them, then the rest as a number: 7 - 5 = 2.
  EXPECT_EQ(import_warning_message(seven), "w1\n\nw2\n\nw3\n\nw4\n\nw5\n\n2 additional import warnings.");
  // The password notice counts neither among the five nor in the count.
  seven.insert(seven.begin() + 1, only_password[0]);
  // Were the notice counted, the list would stop at w4 and the last line would say 3.
  EXPECT_EQ(import_warning_message(seven), "w1\n\nw2\n\nw3\n\nw4\n\nw5\n\n2 additional import warnings.");
}

TEST(ImportWarningMessage, LeavesOutOnlyThePasswordNotice) {
  const std::vector<std::string> notices = {
      "Sheet2 has 3 unsupported charts.",
      "This workbook was password-protected. Varnell saves it without the password.",
      "Macros were kept but will not run."};
  EXPECT_EQ(import_warning_message(notices),
            "Sheet2 has 3 unsupported charts.\n\nMacros were kept but will not run.");
  // Only the exact notice goes.
  const std::vector<std::string> similar = {
      "this workbook was password-protected. Varnell saves it without the password."};
  // It differs from the real notice only in its small first letter, so the match is
  // case-sensitive.
  EXPECT_EQ(import_warning_message(similar), similar[0]);
}

TEST(Base64DecodeText, PrefixesWhiteSpaceAndBadCharacters) {
  EXPECT_EQ(base64_decode_text("aGVs\nbG8="), "hello");
  // The final `=` is missing here: four characters give three bytes and the remaining three give
  // two, which is all of `hello`.
  EXPECT_EQ(base64_decode_text("data:text/plain;base64,aGVsbG8"), "hello");
  // A vertical tab is not among the white space that is skipped, unlike the line break above.
  EXPECT_EQ(base64_decode_text("aGVs\vbG8="), std::nullopt);
  EXPECT_EQ(base64_decode_text("aGVs-bG8="), std::nullopt);
}

}  // namespace
}  // namespace engine
