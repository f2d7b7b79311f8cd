#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "system_host.h"

namespace tessary {
namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class HostCallbacksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tessary-host-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }
  // A stand-in program that records its arguments, one a line, then runs
  // `tail`. The record appears whole (written aside, then renamed), so a
  // test that waits for it never reads it half written.
  std::string script(const std::string& name, const std::string& tail) {
    fs::path path = dir_ / name;
    const std::string args = (dir_ / (name + ".args")).string();
    std::ofstream(path) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << args
                        << ".part'\nmv '" << args << ".part' '" << args << "'\n"
                        << tail << "\n";
    ::chmod(path.c_str(), 0755);
    return path.string();
  }
  fs::path dir_;
};

// Polls a pick the way the window does, once a "frame", until it answers.
std::optional<std::string> answer_of(desktop::FilePickPtr pick) {
  if (!pick) return std::nullopt;
  for (int i = 0; i < 1000; ++i) {
    if (std::optional<desktop::PickAnswer> answer = pick->poll()) return answer->path;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ADD_FAILURE() << "the picker never answered";
  return std::nullopt;
}

std::optional<std::string> pick_with(const std::string& program, const std::vector<FileFilter>& filters,
                                     const std::optional<std::string>& save_name) {
  return answer_of(start_file_picker(program, filters, save_name));
}

TEST(SaveAsProposalTest, NameAndFilterOrder) {
  struct Case {
    const char* current;
    const char* proposed;
    const char* first_filter;
  };
  const Case cases[] = {
      {"Report.CSV", "Report.csv", "CSV UTF-8 (.csv)"},
      {"Book2", "Book2.xlsx", "Doded Workbook (.xlsx)"},
      {"", "Book1.xlsx", "Doded Workbook (.xlsx)"},
      {"data.tsv", "data.xlsx", "Doded Workbook (.xlsx)"},
      {"/home/u/page.HTML", "page.html", "Web Page (.html)"},
      {"out.pdf", "out.pdf", "PDF (.pdf)"},
  };
  for (const Case& c : cases) {
    SaveProposal p = save_as_proposal(c.current);
    EXPECT_EQ(p.file_name, c.proposed) << c.current;
    ASSERT_EQ(p.filters.size(), 4u);
    EXPECT_EQ(p.filters[0].name, c.first_filter) << c.current;
  }
  SaveProposal csv = save_as_proposal("a.csv");
  EXPECT_EQ(csv.filters[1].name, "Doded Workbook (.xlsx)");
  EXPECT_EQ(csv.filters[2].name, "Web Page (.html)");
  EXPECT_EQ(csv.filters[3].name, "PDF (.pdf)");
}

TEST_F(HostCallbacksTest, OnlyWebAndMailLinksReachTheOpener) {
  std::string opener = script("opener", "exit 0");
  const std::pair<const char*, bool> cases[] = {
      {"https://example.org/a b", true},
      {"HTTP://x", true},
      {"mailto:a@b.c", true},
      {"ftp://x", false},
      {"Sheet2!A1", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
  };
  for (const auto& [link, opened] : cases) {
    fs::remove(dir_ / "opener.args");
    EXPECT_EQ(open_link_with(opener, link), opened) << link;
    if (!opened) continue;
    // The opener runs detached: a loaded machine may take seconds to start it.
    for (int i = 0; i < 2000 && !fs::exists(dir_ / "opener.args"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Passed whole as one argument, never through a shell.
    EXPECT_EQ(read_file(dir_ / "opener.args"), std::string(link) + "\n");
  }
  EXPECT_FALSE(open_link_with((dir_ / "missing").string(), "https://x"));
}

TEST_F(HostCallbacksTest, PickerAnswersTheChosenPathOrNone) {
  std::string chosen = script("zenity", "printf '/tmp/My Book.xlsx\\n'");
  SaveProposal proposal = save_as_proposal("Report.CSV");
  EXPECT_EQ(pick_with(chosen, proposal.filters, proposal.file_name), "/tmp/My Book.xlsx");
  std::string args = read_file(dir_ / "zenity.args");
  EXPECT_NE(args.find("--save\n"), std::string::npos);
  EXPECT_NE(args.find("--filename=Report.csv\n"), std::string::npos);
  EXPECT_LT(args.find("--file-filter=CSV UTF-8 (.csv) | *.csv"),
            args.find("--file-filter=Doded Workbook (.xlsx)"));

  EXPECT_EQ(pick_with(script("cancel", "exit 1"), open_file_filters(), std::nullopt), std::nullopt);
  EXPECT_EQ(pick_with(script("bad", "printf '/tmp/\\377.xlsx\\n'"), open_file_filters(), std::nullopt),
            std::nullopt);
  EXPECT_EQ(pick_with(script("empty", "exit 0"), picture_filters(), std::nullopt), std::nullopt);
  EXPECT_EQ(pick_with((dir_ / "none").string(), picture_filters(), std::nullopt), std::nullopt);
  std::string open_args = read_file(dir_ / "cancel.args");
  EXPECT_EQ(open_args.find("--save"), std::string::npos);
  EXPECT_NE(open_args.find(
                "--file-filter=Spreadsheets | *.xlsx *.xlsm *.xls *.xlsb *.ods *.csv *.tsv *.txt *.json\n"),
            std::string::npos);
}

TEST_F(HostCallbacksTest, AnOpenPickerNeitherBlocksNorOutlivesItsPick) {
  // The picker answers only once let go of (or after three seconds): asking
  // for the answer meanwhile returns at once, so the window keeps drawing. A
  // poll that waited would come back with the answer, and late.
  const fs::path go = dir_ / "go";
  desktop::FilePickPtr slow = start_file_picker(
      script("slow",
             "i=0; while [ ! -e '" + go.string() +
                 "' ] && [ $i -lt 300 ]; do sleep 0.01; i=$((i+1)); done; printf '/tmp/late.xlsx\\n'"),
      open_file_filters(), std::nullopt);
  ASSERT_TRUE(slow);
  auto started = std::chrono::steady_clock::now();
  EXPECT_FALSE(slow->poll());
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
  std::ofstream{go};
  EXPECT_EQ(answer_of(std::move(slow)), "/tmp/late.xlsx");

  // A pick dropped while its picker is open (the program quits) ends the picker.
  fs::path pid_file = dir_ / "stuck.pid";
  desktop::FilePickPtr stuck =
      start_file_picker(script("stuck", "echo $$ > '" + pid_file.string() + "'; exec sleep 30"),
                        open_file_filters(), std::nullopt);
  ASSERT_TRUE(stuck);
  for (int i = 0; i < 400 && read_file(pid_file).empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  pid_t pid = std::stoi(read_file(pid_file));
  started = std::chrono::steady_clock::now();
  stuck.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
  EXPECT_NE(::kill(pid, 0), 0) << "the picker still runs";
}

}  // namespace
}  // namespace tessary
