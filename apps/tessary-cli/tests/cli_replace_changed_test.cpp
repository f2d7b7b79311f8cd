// A console save over the file it read, which another program replaced in
// the meantime, is refused with advice the console can follow: the same
// command again with --overwrite replaces it.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli_run.h"
#include "cli_subcommands.h"
#include "engine/file/save_stages.h"
#include "testsupport/testing/scratch_dir.h"

namespace cli {
namespace {

namespace fs = std::filesystem;

std::string read_all(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_all(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Another program writes `bytes` to the target once its replacement is
// encoded and on disk, just before it would be put in place.
class OtherProgramSaves {
 public:
  explicit OtherProgramSaves(std::string bytes)
      : previous_(engine::set_save_stage_observer([bytes = std::move(bytes)](engine::SaveStage at,
                                                                             std::string_view path) {
          if (at == engine::SaveStage::Written) write_all(fs::path(path), bytes);
        })) {}
  ~OtherProgramSaves() { engine::set_save_stage_observer(previous_); }

 private:
  engine::SaveStageObserver previous_;
};

using Subcommand = core::Result<void> (*)(Args);

struct Way {
  const char* name;
  Subcommand run;
  std::vector<std::string> (*args)(const std::string& book);
};

const Way kWays[] = {
    {"convert", cli_convert, [](const std::string& book) { return std::vector<std::string>{book, book}; }},
    {"run --out", cli_run,
     [](const std::string& book) {
       return std::vector<std::string>{"--in", book, "--cmd", R"(cell.set={"cell":"B1","input":"7"})",
                                       "--out", book, "--quiet"};
     }},
};

TEST(CliReplaceChanged, RefusalNamesTheOptionThatReplacesTheFile) {
  const fs::path dir = testsupport::fresh_scratch_dir("cli_replace_changed");
  for (const Way& way : kWays) {
    const fs::path book = dir / "book.xlsx";
    const std::vector<std::string> create = {"--cmd", R"(cell.set={"cell":"A1","input":"1"})", "--out",
                                             book.string(), "--quiet"};
    ASSERT_TRUE(cli_run(create)) << way.name;
    const std::string others = "written,by,another,program\n";
    std::vector<std::string> args = way.args(book.string());
    {
      OtherProgramSaves other(others);
      const core::Result<void> refused = way.run(args);
      ASSERT_FALSE(refused) << way.name;
      EXPECT_EQ(refused.error(),
                "book.xlsx has been changed by another program since you opened it; it was not replaced (run "
                "again with --overwrite to replace it)")
          << way.name;
    }
    EXPECT_EQ(read_all(book), others) << way.name;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir))
      EXPECT_EQ(entry.path().filename(), "book.xlsx") << way.name << ": left " << entry.path();

    // Following the advice: the same command with --overwrite, after the
    // other program's file was read again.
    args.push_back("--overwrite");
    const core::Result<void> replaced = way.run(args);
    EXPECT_TRUE(replaced) << way.name << ": " << (replaced ? "" : replaced.error());
    EXPECT_EQ(read_all(book).substr(0, 2), "PK") << way.name;
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace cli
