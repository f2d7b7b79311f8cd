/*
 * Saves workbooks as JSON at three levels: the file.save command, save_workbook_bytes and
 * docjson::workbook_document. The fixture runs the command against a real folder and compares its
 * reply with the file on disk. The notice test builds a workbook holding content that only an XLSX
 * package can carry and checks that the user is told of the loss. The corpus sweep writes each
 * workbook, reads the text back and writes it again, so a difference between reader and writer
 * shows up as two unequal texts.
 */
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "docjson/workbook_reader.h"
#include "docjson/workbook_text.h"
#include "engine/engine.h"
#include "engine/engine_error.h"
#include "engine/execution.h"
#include "engine/file/file_read.h"
#include "engine/file/kept_content_notice.h"
#include "engine/file/workbook_encode.h"
#include "engine/file/workbook_import.h"
#include "engine_test_support.h"
#include "model/chart.h"
#include "model/sheet_cells.h"
#include "xlsx/passthrough.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class JsonSave : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folder,
    // which TearDown deletes whole.
    dir_ = fs::path(::testing::TempDir()) / ("json_save_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    engine_ = testing_support::engine_with_blank();
    testing_support::publish_number(engine_.documents[0], 0, 0, 42);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
  Engine engine_;
};

TEST_F(JsonSave, BothExtensionsWriteTheDocumentAndCleanIt) {
  for (const char* name : {"book.json", "book.qvjson"}) {
    // The save in the previous pass left the document clean, so each pass needs a new edit before
    // dirty() can be checked.
    testing_support::publish_number(engine_.documents[0], 0, 0, 42);
    ASSERT_TRUE(engine_.documents[0].dirty());
    const std::string path = (dir_ / name).string();
    auto saved = engine_execute(engine_, "file.save", {{"path", path}});
    ASSERT_TRUE(saved) << engine_error_display(saved.error());
    EXPECT_EQ(saved.value()["bytes"], fs::file_size(path));
    EXPECT_FALSE(saved.value().contains("warnings"));
    EXPECT_FALSE(engine_.documents[0].dirty());
    const std::string text = read_file_limited(path).value();
    // The text starts at the brace, with no byte order mark, and ends at the closing brace with no
    // newline after it.
    EXPECT_EQ(text.front(), '{');
    EXPECT_TRUE(text.ends_with("\n}"));
    const nlohmann::json doc = nlohmann::json::parse(text);
    // "sheets" is an array, but bands, rows and cells are objects with numbers as string keys,
    // hence [0] beside ["0"].
    EXPECT_EQ(doc["sheets"][0]["cells"]["bands"]["0"]["rows"]["0"]["0"]["value"]["v"], 42.0);
  }
}

TEST(JsonSaveNotice, KeptPackageContentIsNamedOnce) {
  model::Workbook plain = model::new_workbook_model();
  EXPECT_FALSE(json_dropped_content_notice(plain));

  model::Workbook kept = model::new_workbook_model();
  auto workbook_kept = std::make_shared<xlsx::Passthrough>();
  // Kept relationships hang on the package root, the workbook and the sheet. One kind or more is
  // placed at each level, so the notice has to gather from all three.
  workbook_kept->rels.push_back(
      {"rId9", "http://schemas.openxmlformats.org/officeDocument/2006/relationships/externalLink",
       "xl/externalLinks/externalLink1.xml", false});
  workbook_kept->root_rels.push_back(
      {"rId4", "http://schemas.openxmlformats.org/officeDocument/2006/relationships/customXml",
       "customXml/item1.xml", false});
  kept.passthrough = workbook_kept;
  auto sheet_kept = std::make_shared<xlsx::Passthrough>();
  sheet_kept->rels.push_back(
      {"rId1", "http://schemas.openxmlformats.org/officeDocument/2006/relationships/printerSettings",
       "xl/printerSettings/printerSettings1.bin", false});
  sheet_kept->rels.push_back({"rId2",
                              "http://schemas.openxmlformats.org/officeDocument/2006/relationships/ctrlProp",
                              "xl/ctrlProps/ctrlProp1.xml", false});
  model::make_sheet_mut(kept.sheets[0]).passthrough = sheet_kept;
  model::make_sheet_mut(kept.sheets[0]).charts.push_back(model::Chart{});
  model::make_sheet_mut(kept.sheets[0]).charts[0].kept_source =
      std::make_shared<const model::KeptChartSource>(
          model::KeptChartSource{"<c:chartSpace/>", model::Chart{}});

  auto encoded = save_workbook_bytes(kept, "out.json", FileFormat::Json);
  ASSERT_TRUE(encoded) << engine_error_display(encoded.error());
  // Five kinds of content at three levels still make a single notice.
  ASSERT_EQ(encoded.value().notices.size(), 1u);
  EXPECT_EQ(
      encoded.value().notices[0],
      "The JSON file leaves out content of the original XLSX file that Varnell keeps only for XLSX: custom "
      "XML, "
      "external links, printer settings, controls, chart formatting kept as XML. Save as .xlsx to keep it.");
  // The kept content itself never reaches the document.
  EXPECT_EQ(encoded.value().bytes.find("chartSpace"), std::string::npos);
  EXPECT_EQ(encoded.value().bytes.find("externalLink"), std::string::npos);
}

TEST(JsonSaveCorpus, EveryWorkbookThatOpensSavesAsJson) {
  const fs::path root(VARNELL_CORPUS_DIR);
  if (!fs::exists(root)) GTEST_SKIP() << "corpus not present";
  // 256 MiB, or 268435456 bytes. Both writes of a workbook use the same cap, so the second is not
  // refused for a smaller limit.
  constexpr size_t kSweepCap = size_t(256) << 20;
  size_t saved = 0, refused = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    std::string extension = entry.path().extension().string();
    // tolower is undefined for negative values, which a plain char from a non-ASCII file name can
    // have.
    for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (extension != ".xlsx" && extension != ".xlsm") continue;
    if (entry.file_size() > (64u << 20)) continue;
    Outcome<std::string> bytes = read_file_to_open(entry.path().string());
    if (!bytes) continue;
    Outcome<WorkbookImport> opened = import_workbook_bytes(entry.path().filename().string(), bytes.value());
    // Files that cannot be read or imported are passed over; the sweep only makes a claim about
    // workbooks that open.
    if (!opened) continue;
    // A cap well below the real one keeps the sweep's memory small: a file
    // whose shared strings expand to gigabytes of text must be refused with
    // the size error, never written half.
    core::Result<std::string> document = docjson::workbook_document(opened.value().workbook, kSweepCap);
    if (!document) {
      EXPECT_NE(document.error().find("Save it as .xlsx"), std::string::npos)
          << entry.path() << ": " << document.error();
      ++refused;
      continue;
    }
    EXPECT_TRUE(nlohmann::json::accept(*document)) << entry.path();
    // Read back, the document writes the same text again.
    core::Result<model::Workbook> back = docjson::workbook_from_json(*document);
    // A fatal check, because the next line dereferences the result.
    ASSERT_TRUE(back.ok()) << entry.path() << ": " << back.error();
    core::Result<std::string> again = docjson::workbook_document(*back, kSweepCap);
    ASSERT_TRUE(again.ok()) << entry.path();
    // On failure this prints the path alone, where EXPECT_EQ would print both documents in full.
    EXPECT_TRUE(*again == *document) << entry.path();
    ++saved;
  }
  // The lower bound keeps the test from passing on a corpus where nearly everything was skipped,
  // and the upper bound keeps refusals from becoming the usual result.
  EXPECT_GT(saved, 100u);
  EXPECT_LE(refused, 2u);
}

}  // namespace
}  // namespace engine
