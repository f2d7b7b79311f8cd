// Which files a check run looks at, and how one file's read failure shows.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "check/check_files.h"
#include "check_fixtures.h"

namespace {

namespace fs = std::filesystem;

// Keeps the order of paths, so callers compare the order as well as the names. Paths are made
// relative by text alone, without touching the disk or following links, which also works for a
// file that does not exist. The generic form uses forward slashes, as the expected names do.
std::vector<std::string> names_under(const fs::path& root, const std::vector<fs::path>& paths) {
  std::vector<std::string> names;
  for (const fs::path& path : paths) names.push_back(path.lexically_relative(root).generic_string());
  return names;
}

TEST(CheckFiles, FolderOrderAndSkippedNames) {
  const fs::path root = check_fixtures::fresh_folder("check_walk");
  // Only a.xlsx and B.XLSM may be kept, since the extension is matched without regard to case.
  // Left out are .xls and .xlsb files, names starting with a dot or ~$, and names without an
  // extension.
  for (const char* name : {"a.xlsx", "B.XLSM", "c.xls", "D.XLS", "e.xlsb", ".hidden.xlsx", "~$a.xlsx",
                           "~$f.xls", "notes.txt", "xlsx", ".xlsx", "xls"}) {
    check_fixtures::write_file(root / name, "x");
  }
  fs::create_directories(root / ".git");
  check_fixtures::write_file(root / ".git" / "inside.xlsx", "x");
  fs::create_directories(root / "sub" / "deeper");
  check_fixtures::write_file(root / "sub" / "z.xlsx", "x");
  check_fixtures::write_file(root / "sub" / "deeper" / "y.xlsm", "x");
  // Written last but expected third, so the result cannot be in creation order. The capital letter
  // puts B.XLSM before a.xlsx.
  check_fixtures::write_file(root / "b.xlsx", "x");

  EXPECT_EQ(names_under(root, cli::check_file_list({root.string()})),
            (std::vector<std::string>{"B.XLSM", "a.xlsx", "b.xlsx", "sub/deeper/y.xlsm", "sub/z.xlsx"}));

  // Operands keep their order; a file operand is taken whatever its name,
  // even when it does not exist.
  EXPECT_EQ(names_under(root, cli::check_file_list({(root / "e.xlsb").string(), (root / "sub").string(),
                                                    (root / "gone.csv").string()})),
            (std::vector<std::string>{"e.xlsb", "sub/deeper/y.xlsm", "sub/z.xlsx", "gone.csv"}));
}

TEST(CheckFiles, LinkedFoldersAreWalkedOnceAndCycleEnds) {
  const fs::path root = check_fixtures::fresh_folder("check_links");
  fs::create_directories(root / "d");
  check_fixtures::write_file(root / "d" / "a.xlsx", "x");
  // Two links back up the tree: without remembering folders the walk would
  // branch twice per level down to the depth limit.
  fs::create_directory_symlink("..", root / "d" / "up1");
  // A relative link target is resolved from the folder that holds the link, so up1 and up2 lead to
  // root, and link leads to d.
  fs::create_directory_symlink("..", root / "d" / "up2");
  fs::create_directory_symlink("d", root / "link");

  cli::CheckFileList list;
  cli::collect_check_files(root, 0, list);
  // The file is listed under d, the name that sorts first; link reaches the same folder later and
  // adds nothing.
  EXPECT_EQ(names_under(root, list.paths), (std::vector<std::string>{"d/a.xlsx"}));
  EXPECT_EQ(list.folders_walked, 2u);
}

TEST(CheckFiles, FoldersCountAgainstTheCap) {
  const fs::path root = check_fixtures::fresh_folder("check_cap");
  for (const char* name : {"a.xlsx", "b.xlsx", "c.xlsx"}) check_fixtures::write_file(root / name, "x");
  cli::CheckFileList list;
  // Folders and files use up the same allowance. With two places left, root takes one and a.xlsx
  // the other, so b.xlsx and c.xlsx no longer fit.
  list.folders_walked = cli::kMaxCheckFiles - 2;
  cli::collect_check_files(root, 0, list);
  EXPECT_EQ(names_under(root, list.paths), (std::vector<std::string>{"a.xlsx"}));
  EXPECT_TRUE(list.full());
  // Once full, nothing more is walked.
  cli::collect_check_files(root, 0, list);
  EXPECT_EQ(list.paths.size(), 1u);
}

TEST(CheckFiles, DepthLimit) {
  const fs::path root = check_fixtures::fresh_folder("check_depth");
  fs::path folder = root;
  // Builds one level more than the limit, so the file in the deepest folder must be missing from
  // the result. root is depth 0 and holds no file of its own.
  for (uint32_t depth = 1; depth <= cli::kMaxCheckDepth + 1; ++depth) {
    folder /= "d";
    fs::create_directories(folder);
    check_fixtures::write_file(folder / ("f" + std::to_string(depth) + ".xlsx"), "x");
  }
  const std::vector<fs::path> paths = cli::check_file_list({root.string()});
  ASSERT_EQ(paths.size(), cli::kMaxCheckDepth);
  // A folder's sub-folder "d" sorts before its file, so the deepest comes first.
  EXPECT_EQ(paths.front().filename(), "f32.xlsx");
  // Both names are literals, and the f32.xlsx above holds the limit as a number, so it has to
  // change along with kMaxCheckDepth.
  EXPECT_EQ(paths.back().filename(), "f1.xlsx");
}

TEST(CheckFiles, UnreadableFileIsAFailedRecord) {
  const fs::path root = check_fixtures::fresh_folder("check_read");
  // A failed read is reported inside the record: the path is kept, the error names the file and
  // the results stay empty.
  const cli::FileCheck missing = cli::check_path(root / "gone.xlsx", 1e-9, 20);
  EXPECT_EQ(missing.path, (root / "gone.xlsx").string());
  ASSERT_TRUE(missing.error);
  EXPECT_NE(missing.error->find("gone.xlsx"), std::string::npos);
  EXPECT_EQ(missing.calc.formula_cells, 0u);
  EXPECT_TRUE(missing.round_trip.categories.empty());

  // A folder exists but cannot be read as a file, so it must end in an error too.
  const cli::FileCheck folder = cli::check_path(root, 1e-9, 20);
  EXPECT_TRUE(folder.error);
}

// The stray byte ff becomes U+FFFD, while valid accented letters stay. The literal is split
// because the a of a.xlsx would otherwise be read as part of the hex escape.
TEST(CheckFiles, PathTextReplacesBytesThatAreNotUtf8) {
  EXPECT_EQ(cli::path_text(fs::path("dir/\xff"
                                    "a.xlsx")),
            "dir/\uFFFDa.xlsx");
  EXPECT_EQ(cli::path_text(fs::path("d\u00e9j\u00e0.xlsx")), "d\u00e9j\u00e0.xlsx");
}

}  // namespace
