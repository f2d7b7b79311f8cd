/*
 * Tests saving from the encoder up to the commands: formats and refusals of encode_workbook, path
 * comparison, and `file.save` and its relatives run against real files in a directory of their
 * own. Much of it checks that a refused, failed or stopped save leaves the target's bytes, the
 * dirty flag and the folder as they were. Races with another program or with a stop are made
 * repeatable by set_save_stage_observer, whose callback runs as a save reaches each stage. That
 * observer lives outside the Engine, so a test that sets one has to put the previous one back.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "engine/cmd/file/file_commands.h"
#include "engine/cmd/file/save_job.h"
#include "engine/engine.h"
#include "engine/engine_error.h"
#include "engine/execution.h"
#include "engine/file/file_identity.h"
#include "engine/file/file_read.h"
#include "engine/file/save_stages.h"
#include "engine/file/workbook_encode.h"
#include "engine/programmatic.h"
#include "engine_test_support.h"
#include "leftover_temps.h"
#include "model/drawing.h"
#include "model/sheet_cells.h"
#include "package/package.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Built straight through the model, with no Engine, because encode_workbook needs nothing more
// than a workbook.
model::Workbook workbook_with(double value) {
  model::Workbook wb = model::new_workbook_model();
  model::sheet_set_cell(model::make_sheet_mut(wb.sheets[0]), 0, 0,
                        model::Cell{core::Value::number(value), nullptr, 0});
  return wb;
}

void set_modified_time(const std::string& path, const struct timespec& when) {
  // utimensat takes the access time first and the modification time second; both get the same
  // value.
  const struct timespec times[2] = {when, when};
  // An ASSERT in a helper returns from the helper alone: the failure is recorded, but the calling
  // test goes on.
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << std::strerror(errno);
}

void set_modified_time(const std::string& path, time_t seconds) { set_modified_time(path, {seconds, 0}); }

// As another program saves: new bytes in a file of their own, renamed over.
void replace_with(const std::string& path, const std::string& bytes) {
  // Beside the target, because rename works only within one filesystem.
  const std::string beside = path + ".other";
  {
    // The inner scope closes the stream before the rename; otherwise the file could take the
    // target's name while bytes were still in the buffer.
    std::ofstream out(beside, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  // The path now leads to a different file, even when the bytes are equal, which is what the case
  // with the same bytes copied over relies on.
  fs::rename(beside, path);
}

// The same size, the same file, the old modification time: only the bytes
// (and the change time nobody can set) say it changed.
void rewrite_in_place_keeping_time(Engine&, const std::string& path) {
  // The time has to be taken before the write, which sets a new one.
  struct stat before {};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  std::string bytes = read_file_limited(path).value();
  // XOR with a non-zero value is sure to change the byte and keeps the length. The file must not
  // be empty, which holds for the saved workbooks passed here.
  bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x5a);
  // Opened without O_TRUNC and written at offset 0, so the path keeps its file and its size.
  const int fd = ::open(path.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), 0), ssize_t(bytes.size()));
  ::close(fd);
  // st_mtim carries nanoseconds, so the time put back is exactly the old one; whole seconds would
  // give the change away.
  set_modified_time(path, before.st_mtim);
}

// The spelling comparison asked on the interface's thread never looks at the
// disk: a link is another name for it, where names_same_file follows it.
TEST(SpellsSameFile, ComparesThePathsAsWrittenWithoutLookingAtTheDisk) {
  int looks = 0;
  // Counts the times a save helper reports that it looks at the disk. The lambda refers to a
  // local, so it must not stay installed after this test.
  const SaveStageObserver previous = set_save_stage_observer([&looks](SaveStage stage, std::string_view) {
    if (stage == SaveStage::Looking) ++looks;
  });
  // A relative target is taken from the current directory, so the known path of that case has to
  // be built from it.
  const fs::path cwd = fs::current_path();
  struct Case {
    std::string known, target;
    bool same;
  } cases[] = {
      {"/data/book.xlsx", "/data/book.xlsx", true},        {"/data/book.xlsx", "/data/./book.xlsx", true},
      {"/data/book.xlsx", "/data/sub/../book.xlsx", true}, {(cwd / "book.xlsx").string(), "book.xlsx", true},
      {"/data/book.xlsx", "/data/Book.xlsx", false},       {"/data/book.xlsx", "/other/book.xlsx", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(spells_same_file(c.known, c.target), c.same) << c.known << " " << c.target;
  EXPECT_EQ(looks, 0) << "the comparison looked at the disk";

  const fs::path dir = fs::path(::testing::TempDir()) / "spells_same_file";
  fs::remove_all(dir);
  fs::create_directories(dir);
  // The content does not matter, but the file has to exist for the link to lead somewhere.
  std::ofstream(dir / "book.xlsx") << "x";
  fs::create_symlink(dir / "book.xlsx", dir / "link.xlsx");
  // One file under two names: the spelling says they differ, the disk says they are the same.
  EXPECT_FALSE(spells_same_file(dir / "book.xlsx", (dir / "link.xlsx").string()));
  EXPECT_TRUE(names_same_file(dir / "book.xlsx", (dir / "link.xlsx").string()));
  set_save_stage_observer(previous);
  fs::remove_all(dir);
}

// The paths here merely choose a format by their extension; encode_workbook returns bytes and the
// test creates no file.
TEST(EncodeWorkbook, FormatsAndRefusals) {
  // In doubles this sum is 0.30000000000000004, not 0.3, so the CSV check below shows that numbers
  // are written with all the digits needed to read them back.
  const model::Workbook wb = workbook_with(0.1 + 0.2);
  struct Case {
    std::string path;
    std::string message;
  };
  // The first case has a folder in its path, and its message shows that the file name alone is
  // quoted.
  const Case refused[] = {
      {"dir/report.pdf", "report.pdf: unknown file format. Save as .xlsx, .csv, .tsv, .json or .html."},
      {"old.xls",
       "Doded 97-2003 (.xls) is supported for import only. Save as .xlsx or another supported export "
       "format."},
      {"b.xlsb", "XLSB is supported for data import only. Save as .xlsx or another supported export format."},
      {"c.ods", "ODS is supported for data import only. Save as .xlsx or another supported export format."},
  };
  for (const Case& c : refused) {
    auto encoded = encode_workbook(wb, c.path);
    ASSERT_FALSE(encoded) << c.path;
    EXPECT_EQ(engine_error_display(encoded.error()), c.message);
  }
  auto csv = encode_workbook(wb, "out.csv");
  ASSERT_TRUE(csv);
  EXPECT_EQ(csv.value().bytes, "0.30000000000000004\r\n");

  model::Workbook semicolons = workbook_with(1);
  model::sheet_set_cell(model::make_sheet_mut(semicolons.sheets[0]), 0, 1,
                        model::Cell{core::Value::text("a;b"), nullptr, 0});
  semicolons.csv_delimiter = uint8_t(';');
  // The text holds the delimiter itself and so needs quotes, or it would read back as two fields.
  EXPECT_EQ(encode_workbook(semicolons, "out.csv").value().bytes, "1;\"a;b\"\r\n");
  // A .tsv is split by tabs whatever csv_delimiter says, so the semicolon is plain text here and
  // needs no quotes.
  EXPECT_EQ(encode_workbook(semicolons, "out.tsv").value().bytes, "1\ta;b\r\n");

  auto xlsx = encode_workbook(wb, "out.xlsx");
  ASSERT_TRUE(xlsx) << engine_error_display(xlsx.error());
  // An .xlsx file is a ZIP archive, and its first record begins with these two letters.
  EXPECT_TRUE(xlsx.value().bytes.starts_with("PK"));
}

// Gives each test an empty directory and an engine whose one document holds an unsaved 42, so a
// save has something to write and the dirty flag something to lose.
class FileSave : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's files.
    dir_ = fs::path(::testing::TempDir()) / ("file_save_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    engine_ = testing_support::engine_with_blank();
    testing_support::publish_number(engine_.documents[0], 0, 0, 42);
  }
  // Runs after a failed ASSERT as well, so the tests need no cleanup of their own.
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
  Engine engine_;
};

TEST_F(FileSave, XlsxMakesTheDocumentCleanAndReadsBack) {
  const std::string path = (dir_ / "book.xlsx").string();
  // Without this, the check for a clean document after the save would prove nothing.
  ASSERT_TRUE(engine_.documents[0].dirty());
  auto saved = engine_execute(engine_, "file.save", {{"path", path}});
  ASSERT_TRUE(saved) << engine_error_display(saved.error());
  EXPECT_EQ(saved.value()["path"], path);
  EXPECT_EQ(saved.value()["bytes"], fs::file_size(path));
  EXPECT_FALSE(engine_.documents[0].dirty());
  EXPECT_EQ(engine_.documents[0].path->string(), path);
  // The bytes go to a temporary file first, which then replaces the target; none may be left once
  // the save ends.
  EXPECT_TRUE(engine_test::leftover_temporaries(dir_).empty());

  // A second engine reads the file, so the value has to come from the disk and not from the first
  // engine's memory.
  Engine reader = engine_new();
  ASSERT_TRUE(engine_execute(reader, "file.open", {{"path", path}}));
  EXPECT_EQ(model::cell_value(*reader.documents[0].workbook->sheets[0], 0, 0), core::Value::number(42));

  // Saving again without a path writes to the document's own path.
  ASSERT_TRUE(engine_execute(engine_, "file.save", nlohmann::json::object()));
}

// The file a document read or wrote, changed since by another program or
// another window of the workbook, is replaced only when the caller says so;
// a file that is gone is simply written.
TEST_F(FileSave, AFileChangedOnDiskSinceIsNotReplacedUnasked) {
  struct Case {
    const char* what;
    // Gets the saving engine because the other-window case acts through it; the other cases ignore
    // it.
    std::function<void(Engine&, const std::string&)> meanwhile;
    // What counts is the content: a file merely touched, or replaced by the same bytes, is saved
    // over, while changed bytes are noticed even when size and time are as before.
    bool refused;
  };
  const Case cases[] = {
      {"nothing changed", [](Engine&, const std::string&) {}, false},
      {"another program rewrote it",
       [](Engine&, const std::string& path) {
         // An engine of its own stands for another program: the first engine is not told of this
         // save.
         Engine other = engine_new();
         ASSERT_TRUE(engine_execute(other, "file.open", {{"path", path}}));
         testing_support::publish_number(other.documents[0], 0, 0, 7);
         ASSERT_TRUE(engine_execute(other, "file.save", nlohmann::json::object()));
       },
       true},
      {"the workbook's other window saved it",
       [](Engine& engine, const std::string&) {
         // The new window is a second document, at index 1, and becomes the active one, so the
         // save below is made through it.
         ASSERT_TRUE(engine_execute(engine, "view.newWindow", nlohmann::json::object()));
         testing_support::publish_number(engine.documents[1], 0, 0, 8);
         ASSERT_TRUE(engine_execute(engine, "file.save", nlohmann::json::object()));
         // Back to the first window, because the save under test acts on the active document and
         // has to be the one that missed the change.
         ASSERT_TRUE(engine_execute(engine, "window.activate", {{"index", 0}}));
       },
       true},
      {"it was deleted", [](Engine&, const std::string& path) { fs::remove(path); }, false},
      {"a copy tool rewrote it in place and put its time back", rewrite_in_place_keeping_time, true},
      {"it was touched", [](Engine&, const std::string& path) { set_modified_time(path, 1'000'000'000); },
       false},
      {"the same bytes were copied over it",
       [](Engine&, const std::string& path) { replace_with(path, read_file_limited(path).value()); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = (dir_ / "shared.xlsx").string();
    // A file left by the previous case would be unknown to the new engine and could cause a
    // refusal of its own.
    fs::remove(path);
    Engine engine = testing_support::engine_with_blank();
    testing_support::publish_number(engine.documents[0], 0, 0, 1);
    // This save is what gives the document its path and a record of the file to compare with
    // later.
    ASSERT_TRUE(engine_execute(engine, "file.save", {{"path", path}}));
    c.meanwhile(engine, path);
    // A new value makes the document dirty again and its bytes different from those on disk, so an
    // unwanted overwrite would show.
    testing_support::publish_number(engine.documents[0], 0, 0, 2);
    // Read after the other change, so it holds the other program's bytes; empty when the case
    // deleted the file.
    const std::string on_disk = fs::exists(path) ? read_file_limited(path).value() : std::string();
    auto saved = engine_execute(engine, "file.save", nlohmann::json::object());
    if (!c.refused) {
      EXPECT_TRUE(saved) << engine_error_display(saved.error());
      continue;
    }
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().kind, EngineErrorKind::OutputOccupied);
    EXPECT_EQ(engine_error_display(saved.error()),
              "shared.xlsx has been changed by another program since you opened it; it was not replaced "
              "(save with overwrite to replace it)");
    EXPECT_EQ(read_file_limited(path).value(), on_disk) << "the other work was overwritten";
    EXPECT_TRUE(engine.documents[0].dirty());
    // Saving as the same file asks the same; with overwrite it is replaced,
    // and the next save goes through without asking.
    EXPECT_FALSE(engine_execute(engine, "file.saveAs", {{"path", path}}));
    // With overwrite the save also takes the new file as its known state, which is why the plain
    // save after it passes.
    ASSERT_TRUE(engine_execute(engine, "file.save", {{"overwrite", true}}));
    EXPECT_FALSE(engine.documents[0].dirty());
    testing_support::publish_number(engine.documents[0], 0, 0, 3);
    EXPECT_TRUE(engine_execute(engine, "file.save", nlohmann::json::object()));
  }
}

// Another program saving while this save encodes or writes: at each moment,
// by a new file renamed over or a rewrite in place that keeps the time, the
// other work stays, the save is refused as before encoding, and nothing of
// this save is left beside it.
TEST_F(FileSave, AReplacementDuringTheSaveIsNeverLost) {
  struct Replacement {
    const char* what;
    std::function<void(Engine&, const std::string&)> make;
  } replacements[] = {
      {"renamed over", [](Engine&, const std::string& path) { replace_with(path, "other program's work"); }},
      {"rewritten in place", rewrite_in_place_keeping_time},
  };
  // Checked comes before encoding, Encoded before writing, Written before the replacement. A check
  // made once at the start would miss all three changes, so the file must be compared again just
  // before it is replaced.
  const SaveStage stages[] = {SaveStage::Checked, SaveStage::Encoded, SaveStage::Written};
  for (const Replacement& replacement : replacements) {
    for (const SaveStage stage : stages) {
      SCOPED_TRACE(std::string(replacement.what) + " at stage " + std::to_string(int(stage)));
      const std::string path = (dir_ / "raced.xlsx").string();
      fs::remove(path);
      Engine engine = testing_support::engine_with_blank();
      testing_support::publish_number(engine.documents[0], 0, 0, 1);
      ASSERT_TRUE(engine_execute(engine, "file.save", {{"path", path}}));
      testing_support::publish_number(engine.documents[0], 0, 0, 2);
      std::string replaced;
      bool done = false;
      const SaveStageObserver previous = set_save_stage_observer([&](SaveStage at, std::string_view) {
        // `done` limits the change to one per save, even if the stage is reported again.
        if (at != stage || done) return;
        done = true;
        replacement.make(engine, path);
        // Read at once, while the save is still paused in this callback, so that it holds the
        // other program's bytes whatever the save does next.
        replaced = read_file_limited(path).value();
      });
      auto saved = engine_execute(engine, "file.save", nlohmann::json::object());
      // Put back before the first ASSERT that could leave the loop, since the lambda refers to
      // locals of this pass.
      set_save_stage_observer(previous);
      // Shows that the stage was reached; without it, a stage that never came would leave the race
      // untested.
      ASSERT_TRUE(done);
      ASSERT_FALSE(saved) << "reported as saved";
      EXPECT_EQ(engine_error_display(saved.error()),
                "raced.xlsx has been changed by another program since you opened it; it was not replaced "
                "(save with overwrite to replace it)");
      EXPECT_EQ(read_file_limited(path).value(), replaced) << "the other work was overwritten";
      EXPECT_TRUE(engine_test::leftover_temporaries(dir_).empty());
      EXPECT_TRUE(engine.documents[0].dirty());
    }
  }
}

TEST_F(FileSave, HardLinkedFileIsSavedWithANotice) {
  const std::string path = (dir_ / "book.xlsx").string();
  ASSERT_TRUE(engine_execute(engine_, "file.save", {{"path", path}}));
  fs::create_hard_link(path, dir_ / "other-name.xlsx");
  const std::string before = read_file_limited((dir_ / "other-name.xlsx").string()).value();
  testing_support::publish_number(engine_.documents[0], 0, 0, 43);
  // Drops effects of earlier commands, so the single one counted below belongs to this save.
  engine_.ui_effects.clear();
  auto saved = engine_execute(engine_, "file.save", nlohmann::json::object());
  ASSERT_TRUE(saved) << engine_error_display(saved.error());
  const std::string notice = path + " had other hard links; they keep the previous content";
  EXPECT_EQ(saved.value()["notice"], notice);
  ASSERT_EQ(engine_.ui_effects.size(), 1u);
  EXPECT_EQ(engine_.ui_effects[0].text, notice);
  // A save puts a new file in place of the path, so the other name keeps the old file and its
  // bytes. Writing in place would have changed both.
  EXPECT_EQ(read_file_limited((dir_ / "other-name.xlsx").string()).value(), before);
  EXPECT_NE(read_file_limited(path).value(), before);
}

// An icon comes back as the same icon, not as a square showing its name.
TEST_F(FileSave, AnIconSurvivesAnXlsxRoundTrip) {
  // The second name holds an ampersand, spaces and quotes, which have to be escaped in the XML and
  // restored on reading.
  for (const char* name : {"chart", "a&b \"c\""}) {
    Engine engine = testing_support::engine_with_blank();
    ASSERT_TRUE(engine_execute(engine, "insert.icons", {{"name", name}, {"at", "C3"}, {"color", "#E87D2B"}}));
    const std::string path = (dir_ / "icon.xlsx").string();
    ASSERT_TRUE(engine_execute(engine, "file.saveAs", {{"path", path}}));
    Engine reopened = engine_new();
    ASSERT_TRUE(engine_execute(reopened, "file.open", {{"path", path}}));
    const auto& shapes = reopened.documents[reopened.active].workbook->sheets[0]->shapes;
    // An ASSERT, because the checks below index the first shape.
    ASSERT_EQ(shapes.size(), 1u) << name;
    const model::Shape& was = engine.documents[0].workbook->sheets[0]->shapes[0];
    EXPECT_EQ(shapes[0].kind, model::ShapeKind::Icon) << name;
    EXPECT_EQ(shapes[0].text, name);
    EXPECT_EQ(shapes[0].fill, was.fill) << name;
    // The icon had no outline set, so it must come back as automatic, neither given a line nor
    // marked as having none.
    EXPECT_TRUE(shapes[0].line.is_auto()) << name;
    EXPECT_FALSE(shapes[0].format.no_line) << name;
    EXPECT_EQ(shapes[0].anchor.cell, was.anchor.cell) << name;
    EXPECT_EQ(shapes[0].anchor.width, was.anchor.width) << name;
  }
}

TEST_F(FileSave, TextFormatsLeaveTheDocumentDirty) {
  const std::string path = (dir_ / "values.csv").string();
  auto saved = engine_execute(engine_, "file.saveAs", {{"path", path}});
  ASSERT_TRUE(saved);
  EXPECT_EQ(read_file_limited(path).value(), "42\r\n");
  // A CSV keeps values but not the rest of the workbook, so writing one neither counts as saving
  // the document nor gives it a path.
  EXPECT_TRUE(engine_.documents[0].dirty());
  EXPECT_FALSE(engine_.documents[0].path);
}

TEST_F(FileSave, FailuresChangeNothing) {
  // The parent folder does not exist, and a save does not create it.
  const std::string missing = (dir_ / "no-folder" / "book.xlsx").string();
  auto failed = engine_execute(engine_, "file.save", {{"path", missing}});
  ASSERT_FALSE(failed);
  EXPECT_EQ(engine_error_display(failed.error()), missing + ": No such file or directory");
  EXPECT_TRUE(engine_.documents[0].dirty());
  // The failure must not leave a temporary file behind either.
  EXPECT_TRUE(engine_test::leftover_temporaries(dir_).empty());

  // The format is refused by extension; the folder itself exists, so this is not the error above.
  auto unknown = engine_execute(engine_, "file.save", {{"path", (dir_ / "book.docx").string()}});
  ASSERT_FALSE(unknown);
  // A save writes PDF too, so its refusal lists it.
  EXPECT_EQ(engine_error_display(unknown.error()),
            "book.docx: unknown file format. Save as .xlsx, .csv, .tsv, .json, .html or .pdf.");

  // Never saved and no path: the console gets an error instead of a picker.
  auto picker = engine_execute_programmatic(engine_, "file.save", nlohmann::json::object());
  ASSERT_FALSE(picker);
  EXPECT_EQ(engine_error_display(picker.error()),
            "invalid parameters for `file.save`: missing `path`: programmatic calls never open dialogs");
}

// A folder given as the target is refused by name whatever its own name
// ends in: one called "x.pdf" is a folder, not a PDF to export.
TEST_F(FileSave, AFolderIsRefusedWhateverItsNameEndsIn) {
  // Extensions that would otherwise choose the PDF export, in either case, or a normal save, and a
  // name with none: the folder check has to come before the choice of format.
  for (const char* name : {"plain", "named.pdf", "named.PDF", "named.xlsx"}) {
    SCOPED_TRACE(name);
    const fs::path folder = dir_ / name;
    fs::create_directories(folder);
    auto refused = engine_execute(engine_, "file.save", {{"path", folder.string()}});
    ASSERT_FALSE(refused) << "reported as saved";
    // Compared up to the slash because the message goes on with an example file name, which this
    // test leaves open.
    EXPECT_TRUE(engine_error_display(refused.error())
                    .starts_with(folder.string() + " is a folder: give the path of a file in it, such as " +
                                 folder.string() + "/"))
        << engine_error_display(refused.error());
    EXPECT_TRUE(fs::is_empty(folder)) << "something was written into the folder";
    EXPECT_TRUE(engine_test::leftover_temporaries(dir_).empty());
  }
}

// Stopping a save is heeded up to the moment its file begins to be
// replaced: before, the file stays as it was and the save says it was
// stopped; from then on the save ends, and says it saved.
TEST_F(FileSave, AStopIsHeededOnlyBeforeTheFileIsReplaced) {
  const std::string path = (dir_ / "stopped.xlsx").string();
  ASSERT_TRUE(engine_execute(engine_, "file.save", {{"path", path}}));
  // Describes the file after the first save; the cases below are measured against it.
  const std::optional<FileIdentity> before = file_identity(path);
  // In order of stage, with the replacing case last because it changes the file that `before`
  // describes.
  struct Case {
    SaveStage stopped_at;
    bool replaced;
  } cases[] = {{SaveStage::Started, false}, {SaveStage::Written, false}, {SaveStage::Replacing, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.stopped_at));
    // Each pass publishes a different number, so there is new content to write.
    testing_support::publish_number(engine_.documents[0], 0, 0, 100 + int(c.stopped_at));
    // Planned and written in two separate steps because `file.save` offers no place to pass a
    // StopSwitch. The plan may also come back as a finished CommandResult, with nothing to write.
    std::variant<SavePlan, CommandResult> planned = plan_save(engine_, nlohmann::json::object());
    ASSERT_TRUE(std::holds_alternative<SavePlan>(planned));
    StopSwitch stop;
    bool stop_taken = false;
    const SaveStageObserver previous = set_save_stage_observer([&](SaveStage at, std::string_view) {
      // stop() tells whether the stop still counts: true up to Written, false once Replacing has
      // been reached.
      if (at == c.stopped_at) stop_taken = stop.stop();
    });
    Outcome<SavedToDisk> saved = save_to_disk(std::get<SavePlan>(planned), &stop);
    set_save_stage_observer(previous);
    // The answer given to the one who stops must agree with what happens to the file: a stop that
    // was taken means no replacement, and a late one means the save succeeds.
    EXPECT_EQ(stop_taken, !c.replaced);
    EXPECT_EQ(bool(saved), c.replaced) << (saved ? "" : engine_error_display(saved.error()));
    if (!saved)
      EXPECT_EQ(engine_error_display(saved.error()),
                path + ": not saved: the save was stopped before it replaced the file");
    EXPECT_EQ(file_identity(path) != before, c.replaced);
    EXPECT_TRUE(engine_test::leftover_temporaries(dir_).empty());
    // From here on `before` no longer matches the file, so no further case could be measured
    // against it.
    if (saved) break;
  }
}

// External links are stored relative to the workbook's folder, so saving to another folder has to
// rewrite them or they would lead nowhere.
TEST_F(FileSave, KeptExternalLinksStillNameTheirFilesFromTheNewFolder) {
  const fs::path source = fs::path(VARNELL_CORPUS_DIR) / "poi" / "xlsx" / "link-external-workbook-b.xlsx";
  if (!fs::exists(source)) GTEST_SKIP() << "corpus not present";
  // The book is opened from src and saved two levels down in out/sub. The linked file stays in
  // src, so the way to it from the new folder is up twice and then into src.
  fs::create_directories(dir_ / "src");
  fs::create_directories(dir_ / "out" / "sub");
  const fs::path opened = dir_ / "src" / "b.xlsx";
  // Works on a copy, so the corpus stays untouched and the starting folder is known.
  fs::copy_file(source, opened);
  Engine engine = engine_new();
  ASSERT_TRUE(engine_execute(engine, "file.open", {{"path", opened.string()}}));
  const std::string saved = (dir_ / "out" / "sub" / "b.xlsx").string();
  ASSERT_TRUE(engine_execute(engine, "file.save", {{"path", saved}}));

  // The link's target, read from the saved package's external-link part.
  const std::string bytes = read_file_limited(saved).value();
  auto package = package::open_package(bytes);
  ASSERT_TRUE(package);
  std::string targets;
  for (const package::ZipEntry& entry : package->entries()) {
    const std::string& name = entry.name;
    // Targets of external links are kept in the relationship parts of this folder, one for each
    // link part.
    if (!name.starts_with("xl/externalLinks/_rels/")) continue;
    auto rels = package::read_part_bytes(*package, name, package::kMaxPartBytes);
    // Two checks: that reading worked, and that the part was there.
    ASSERT_TRUE(rels && *rels);
    targets += **rels;
  }
  EXPECT_NE(targets.find("Target=\"../../src/link-external-workbook-a.xlsx\""), std::string::npos) << targets;
}

TEST_F(FileSave, SaveBytesExportAndClose) {
  auto bytes = engine_execute(engine_, "file.saveBytes", {{"format", "csv"}});
  ASSERT_TRUE(bytes);
  // The four bytes are `4`, `2`, carriage return and line feed, so the count below is of the
  // decoded bytes and not of the eight base64 characters.
  EXPECT_EQ(bytes.value()["base64"], "NDINCg==");  // "42\r\n"
  EXPECT_EQ(bytes.value()["bytes"], 4);
  // An unsaved document has no file name, so its title gets the extension of the format.
  EXPECT_EQ(bytes.value()["name"], "Book1.csv");
  // PDF is not offered as bytes, although `file.save` can write it. There is no path to quote
  // here, so the message carries the placeholder name `x.pdf`.
  auto unknown = engine_execute(engine_, "file.saveBytes", {{"format", "pdf"}});
  ASSERT_FALSE(unknown);
  EXPECT_EQ(engine_error_display(unknown.error()),
            "x.pdf: unknown file format. Save as .xlsx, .csv, .tsv, .json or .html.");

  // Given without an extension, which the command adds and reports in the returned path.
  const std::string base = (dir_ / "export").string();
  auto exported = engine_execute(engine_, "file.exportCsv", {{"path", base}});
  ASSERT_TRUE(exported);
  EXPECT_EQ(exported.value()["path"], base + ".csv");
  EXPECT_EQ(read_file_limited(base + ".csv").value(), "42\r\n");
  auto no_path = engine_execute(engine_, "file.exportCsv", nlohmann::json::object());
  ASSERT_FALSE(no_path);
  // The message names `file.export`, not the command that was called, so callers should not match
  // on the command name.
  EXPECT_EQ(engine_error_display(no_path.error()), "invalid parameters for `file.export`: missing `path`");

  // Dirty: closing asks first, unless forced.
  auto asked = engine_execute(engine_, "file.close", nlohmann::json::object());
  ASSERT_TRUE(asked);
  EXPECT_EQ(asked.value(), (nlohmann::json{{"closed", false}, {"dirty", true}}));
  EXPECT_EQ(engine_.documents.size(), 1u);
  auto forced = engine_execute(engine_, "file.close", {{"force", true}});
  ASSERT_TRUE(forced);
  EXPECT_EQ(forced.value(), (nlohmann::json{{"closed", true}}));
  EXPECT_TRUE(engine_.documents.empty());
}

TEST_F(FileSave, OptionsAndWindowActivate) {
  auto options = engine_execute(engine_, "file.options", nlohmann::json::object());
  ASSERT_TRUE(options);
  EXPECT_EQ(options.value()["calculation"]["mode"], "automatic");
  EXPECT_EQ(options.value()["calculation"]["maxIterations"], 100);

  create_blank_document(engine_);
  // A new document becomes the active one, so the switch to 0 below is a real change.
  ASSERT_EQ(engine_.active, 1u);
  ASSERT_TRUE(engine_execute(engine_, "window.activate", {{"index", 0}}));
  EXPECT_EQ(engine_.active, 0u);
  struct Case {
    // Kept as JSON so that a case can hold a value of the wrong type.
    nlohmann::json params;
    std::string message;
  };
  // Two documents are open, so 2 is the first index past the end. The last value does not fit in
  // 32 bits and must be refused as out of range, not cut down to some smaller index.
  const Case refused[] = {
      {{{"index", 1.5}}, "`index` must be a whole number (0 or more)"},
      {{{"index", -1}}, "`index` must be a whole number (0 or more)"},
      {{{"index", "1"}}, "`index` must be a whole number (0 or more)"},
      {{{"index", 2}}, "no such window"},
      {{{"index", 99999999999ull}}, "no such window"},
  };
  for (const Case& c : refused) {
    auto result = engine_execute(engine_, "window.activate", c.params);
    ASSERT_FALSE(result) << c.params.dump();
    EXPECT_EQ(engine_error_display(result.error()), "invalid parameters for `window.activate`: " + c.message);
  }
}

}  // namespace
}  // namespace engine
