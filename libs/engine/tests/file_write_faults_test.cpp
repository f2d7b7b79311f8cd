// Saving the way a user's machine treats files: links, read-only targets,
// saves interrupted by signals, two saves racing for one target, the longest
// file names, and temporaries a killed writer left behind.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/file/bounded_lock.h"
#include "engine/file/file_read.h"
#include "engine/file/file_write.h"
#include "engine/file/temp_files.h"
#include "formula/char_class.h"
#include "leftover_temps.h"
#include "testsupport/testing/scratch_dir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using engine_test::leftover_temporaries;

std::string read_all(const fs::path& path) {
  Outcome<std::string> bytes = read_file_limited(path.string());
  return bytes ? bytes.value() : "<" + engine_error_display(bytes.error()) + ">";
}

void put(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

class SaveFaults : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = testsupport::fresh_scratch_dir("save_faults"); }
  void TearDown() override {
    std::error_code ignored;
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(dir_, ignored);
  }
  fs::path dir_;
};

TEST_F(SaveFaults, SymbolicLinksAreWrittenThroughAndStayLinks) {
  fs::create_directories(dir_ / "shared");
  put(dir_ / "shared" / "book.csv", "old");
  // A relative link, then a link to that link: both lead to the shared file.
  fs::create_symlink("shared/book.csv", dir_ / "book.csv");
  fs::create_symlink(dir_ / "book.csv", dir_ / "again.csv");
  struct Case {
    fs::path written;
    std::string bytes;
  };
  const Case cases[] = {{dir_ / "book.csv", "first"}, {dir_ / "again.csv", "second"}};
  for (const Case& c : cases) {
    auto written = write_file_atomic(c.written.string(), c.bytes);
    ASSERT_TRUE(written) << engine_error_display(written.error());
    EXPECT_TRUE(fs::is_symlink(dir_ / "book.csv"));
    EXPECT_TRUE(fs::is_symlink(dir_ / "again.csv"));
    EXPECT_EQ(read_all(dir_ / "shared" / "book.csv"), c.bytes);
  }
  EXPECT_TRUE(leftover_temporaries(dir_).empty());
  EXPECT_TRUE(leftover_temporaries(dir_ / "shared").empty());

  // A link whose target does not exist yet creates that target.
  fs::create_symlink("shared/new.csv", dir_ / "dangling.csv");
  ASSERT_TRUE(write_file_atomic((dir_ / "dangling.csv").string(), "made"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "dangling.csv"));
  EXPECT_EQ(read_all(dir_ / "shared" / "new.csv"), "made");

  // A loop of links is refused and writes nothing.
  fs::create_symlink("loop-b", dir_ / "loop-a");
  fs::create_symlink("loop-a", dir_ / "loop-b");
  auto looped = write_file_atomic((dir_ / "loop-a").string(), "x");
  ASSERT_FALSE(looped);
  EXPECT_EQ(engine_error_display(looped.error()), (dir_ / "loop-a").string() + ": " + std::strerror(ELOOP));
  EXPECT_TRUE(leftover_temporaries(dir_).empty());
}

TEST_F(SaveFaults, HardLinkedTargetIsReplacedWithANotice) {
  put(dir_ / "book.csv", "old");
  fs::create_hard_link(dir_ / "book.csv", dir_ / "other-name.csv");
  const std::string path = (dir_ / "book.csv").string();
  auto written = write_file_atomic(path, "new");
  ASSERT_TRUE(written) << engine_error_display(written.error());
  EXPECT_EQ(written.value().notice, path + " had other hard links; they keep the previous content");
  EXPECT_EQ(read_all(dir_ / "book.csv"), "new");
  EXPECT_EQ(read_all(dir_ / "other-name.csv"), "old");

  // Now the only name of its file: no notice.
  auto again = write_file_atomic(path, "newer");
  ASSERT_TRUE(again);
  EXPECT_FALSE(again.value().notice);
}

void expect_read_only_refused(const fs::path& dir, const fs::path& target) {
  const std::string before = read_all(target);
  auto written = write_file_atomic(target.string(), "replaced");
  ASSERT_FALSE(written) << target;
  EXPECT_EQ(engine_error_display(written.error()), target.string() + " is read-only");
  EXPECT_EQ(read_all(target), before);
  EXPECT_TRUE(leftover_temporaries(dir).empty());
}

TEST_F(SaveFaults, ReadOnlyTargetIsRefusedAndNothingWritten) {
  // Also for root, whom the system would let write: the mode bits decide.
  put(dir_ / "locked.csv", "keep");
  ASSERT_EQ(::chmod((dir_ / "locked.csv").c_str(), 0444), 0);
  expect_read_only_refused(dir_, dir_ / "locked.csv");

  // Through a link, the link's target is what is checked.
  fs::create_symlink("locked.csv", dir_ / "link.csv");
  expect_read_only_refused(dir_, dir_ / "link.csv");
}

TEST_F(SaveFaults, ReadOnlyTargetIsRefusedForAnOrdinaryUser) {
  if (::geteuid() != 0) {
    // Already an ordinary user: the test above ran as one.
    GTEST_SKIP() << "running as an ordinary user already; ReadOnlyTargetIsRefusedAndNothingWritten covers it";
  }
  // A folder everyone may write, holding a file only its owner may write and
  // a file nobody may write; a child process drops to "nobody" and saves.
  ASSERT_EQ(::chmod(dir_.c_str(), 0777), 0);
  put(dir_ / "owners.csv", "owner's");
  ASSERT_EQ(::chmod((dir_ / "owners.csv").c_str(), 0644), 0);
  put(dir_ / "nobodys.csv", "nobody's");
  ASSERT_EQ(::chmod((dir_ / "nobodys.csv").c_str(), 0444), 0);
  constexpr uid_t kNobody = 65534;
  ASSERT_EQ(::chown((dir_ / "nobodys.csv").c_str(), kNobody, kNobody), 0);
  // The folders above must let the child reach this one.
  for (fs::path up = dir_.parent_path(); up != up.root_path(); up = up.parent_path()) {
    struct stat info {};
    if (::stat(up.c_str(), &info) == 0 && (info.st_mode & S_IXOTH) == 0)
      GTEST_SKIP() << up << " cannot be entered by another user";
  }

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(10);
    int failures = 0;
    for (const char* name : {"owners.csv", "nobodys.csv"}) {
      const fs::path target = dir_ / name;
      auto written = write_file_atomic(target.string(), "replaced");
      if (written || engine_error_display(written.error()) != target.string() + " is read-only") ++failures;
    }
    ::_exit(failures);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_NE(WEXITSTATUS(status), 10) << "could not drop privileges";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "saves that were not refused";
  EXPECT_EQ(read_all(dir_ / "owners.csv"), "owner's");
  EXPECT_EQ(read_all(dir_ / "nobodys.csv"), "nobody's");
  EXPECT_TRUE(leftover_temporaries(dir_).empty());
}

// Whether a lock is held on the file or folder, as a writer holds one on its
// temporary from just after its creation to its rename, and on the folder
// while it renames. Asking takes the lock for an instant when it is free.
bool lock_held(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  const bool held = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0;
  if (fd >= 0) ::close(fd);
  return held;
}

// The one temporary of the folder whose writer holds its lock, or none.
std::optional<fs::path> locked_temporary(const fs::path& dir) {
  const std::vector<std::string> left = leftover_temporaries(dir);
  if (left.size() != 1 || !lock_held(dir / left[0])) return std::nullopt;
  return dir / left[0];
}

// A child paused in the middle of a large save: its temporary is on disk and
// locked, and it does not hold the folder's lock, which it takes to rename.
struct PausedSave {
  pid_t child = -1;
  fs::path temporary;
};

// Forks a child that saves `size` bytes to the target and, once its
// temporary is locked, pauses it; -1 in `child` when it could not be forked.
// A child that ended first, or reached its rename, is still reported, with
// no temporary.
PausedSave start_and_pause_a_save(const fs::path& dir, const fs::path& target, size_t size) {
  int ready[2];
  if (::pipe2(ready, O_CLOEXEC) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(ready[0]);
    const std::string bytes(size, 'x');
    (void)!::write(ready[1], "r", 1);
    ::close(ready[1]);
    ::_exit(write_file_atomic(target.string(), bytes) ? 0 : 1);
  }
  ::close(ready[1]);
  if (child < 0) {
    ::close(ready[0]);
    return {};
  }
  // The child's byte, or the end of the pipe when it died first: however
  // long a loaded machine takes to make the bytes.
  char byte;
  while (::read(ready[0], &byte, 1) < 0 && errno == EINTR) {
  }
  ::close(ready[0]);
  for (;;) {
    siginfo_t ended{};
    if (::waitid(P_PID, id_t(child), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 && ended.si_pid == child)
      return {child, {}};
    if (locked_temporary(dir)) break;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  ::kill(child, SIGSTOP);
  siginfo_t paused{};
  if (::waitid(P_PID, id_t(child), &paused, WEXITED | WSTOPPED | WNOWAIT) != 0 ||
      paused.si_code != CLD_STOPPED || lock_held(dir))
    return {child, {}};
  return {child, locked_temporary(dir).value_or(fs::path())};
}

// Pauses a child in the middle of saving 128 MB to the target, which first
// holds `old_bytes`. A save that could not be caught so (a loaded machine) is
// ended and made again; no child when none of a few could be.
PausedSave pause_a_large_save(const fs::path& dir, const fs::path& target, const std::string& old_bytes) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    put(target, old_bytes);
    const PausedSave save = start_and_pause_a_save(dir, target, size_t(128) << 20);
    if (save.child < 0) return {};
    if (!save.temporary.empty()) return save;
    ::kill(save.child, SIGKILL);
    ::waitpid(save.child, nullptr, 0);
    for (const std::string& name : leftover_temporaries(dir)) fs::remove(dir / name);
  }
  return {};
}

TEST_F(SaveFaults, SignalDuringALargeSaveLeavesNoTemporary) {
  const fs::path target = dir_ / "big.xlsx";
  for (const int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
    // The signal waits while the child is paused and arrives as it goes on:
    // in the middle of its save, however busy the machine.
    const PausedSave save = pause_a_large_save(dir_, target, "the saved workbook");
    ASSERT_GT(save.child, 0) << "no save could be paused while it wrote";
    ASSERT_EQ(::kill(save.child, signal_number), 0);
    ASSERT_EQ(::kill(save.child, SIGCONT), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(save.child, &status, 0), save.child);
    // The process ends as the signal asks, after removing its temporary.
    ASSERT_TRUE(WIFSIGNALED(status)) << "signal " << signal_number;
    EXPECT_EQ(WTERMSIG(status), signal_number);
    EXPECT_TRUE(leftover_temporaries(dir_).empty()) << "signal " << signal_number;
    EXPECT_EQ(read_all(target), "the saved workbook");
  }
}

TEST_F(SaveFaults, TemporaryOfAKilledWriterIsRemovedByALaterSave) {
  const fs::path target = dir_ / "book.xlsx";
  // A writer that started after this process, paused while it writes.
  const PausedSave save = pause_a_large_save(dir_, target, "old");
  ASSERT_GT(save.child, 0) << "no save could be paused while it wrote";
  const fs::path unrelated = dir_ / "notes.qvtmp";
  put(unrelated, "not ours");

  // A living writer's temporary stays, however young it is.
  ASSERT_TRUE(write_file_atomic(target.string(), "one"));
  EXPECT_TRUE(fs::exists(save.temporary));
  // kill -9 cannot be caught: its temporary stays until a later save, which
  // removes it though the writer started after the saving process.
  ASSERT_EQ(::kill(save.child, SIGKILL), 0);
  ASSERT_EQ(::waitpid(save.child, nullptr, 0), save.child);
  EXPECT_TRUE(fs::exists(save.temporary));
  ASSERT_TRUE(write_file_atomic(target.string(), "two"));
  EXPECT_FALSE(fs::exists(save.temporary));
  EXPECT_TRUE(fs::exists(unrelated));
  EXPECT_EQ(read_all(target), "two");
}

TEST_F(SaveFaults, OfTwoConcurrentSavesOnlyTheOneWhoseBytesLandReportsSuccess) {
  const fs::path target = dir_ / "shared.xlsx";
  constexpr size_t kSize = size_t(48) << 20;
  for (int round = 0; round < 8; ++round) {
    put(target, "original");
    // Each child says when its bytes are ready; both start when the gate
    // closes.
    int gate[2], ready[2];
    ASSERT_EQ(::pipe(gate), 0);
    ASSERT_EQ(::pipe(ready), 0);
    pid_t children[2];
    for (int i = 0; i < 2; ++i) {
      children[i] = ::fork();
      ASSERT_GE(children[i], 0);
      if (children[i] == 0) {
        ::close(gate[1]);
        ::close(ready[0]);
        const std::string bytes(kSize, char('a' + i));
        (void)!::write(ready[1], "r", 1);
        char go;
        (void)!::read(gate[0], &go, 1);
        ::_exit(write_file_atomic(target.string(), bytes) ? 0 : 1);
      }
    }
    ::close(gate[0]);
    ::close(ready[1]);
    char both[2];
    ASSERT_EQ(::read(ready[0], both, 1), 1);
    ASSERT_EQ(::read(ready[0], both + 1, 1), 1);
    ::close(ready[0]);
    ::close(gate[1]);
    int succeeded = 0;
    char winner = 0;
    for (int i = 0; i < 2; ++i) {
      int status = 0;
      ASSERT_EQ(::waitpid(children[i], &status, 0), children[i]);
      ASSERT_TRUE(WIFEXITED(status));
      if (WEXITSTATUS(status) == 0) {
        ++succeeded;
        winner = char('a' + i);
      }
    }
    const std::string landed = read_all(target);
    EXPECT_EQ(succeeded, 1) << "round " << round;
    ASSERT_EQ(landed.size(), kSize) << "round " << round;
    EXPECT_EQ(landed.front(), winner) << "round " << round;
    EXPECT_EQ(landed.find_first_not_of(landed.front()), std::string::npos);
    EXPECT_TRUE(leftover_temporaries(dir_).empty()) << "round " << round;
  }
}

TEST_F(SaveFaults, LongestFileNamesCanBeSaved) {
  const std::string names[] = {
      std::string(251, 'a') + ".csv",
      // Two-byte characters: the temporary's name is cut between them.
      "b" +
          [] {
            std::string s;
            for (int i = 0; i < 125; ++i) s += "\xC3\xA9";
            return s;
          }() +
          ".csv",
  };
  for (const std::string& name : names) {
    ASSERT_EQ(name.size(), 255u);
    const fs::path target = dir_ / name;
    put(target, "old");
    auto written = write_file_atomic(target.string(), "saved");
    ASSERT_TRUE(written) << engine_error_display(written.error());
    EXPECT_EQ(read_all(target), "saved");
    EXPECT_TRUE(leftover_temporaries(dir_).empty());
  }
}

TEST(TempNames, FitTheLimitAndAreRecognised) {
  const std::string two_byte = [] {
    std::string s;
    for (int i = 0; i < 127; ++i) s += "\xC3\xA9";
    return s + "x";
  }();
  struct Case {
    std::string target;
    std::string kept;  // the part of the target's name the temporary starts with
  };
  const Case cases[] = {
      {"book.xlsx", "book.xlsx"},
      {std::string(255, 'a'), std::string(240, 'a')},
      {std::string(240, 'a'), std::string(240, 'a')},
      {two_byte, two_byte.substr(0, 240)},
      {"x" + two_byte, "x" + two_byte.substr(0, 238)},
  };
  for (const Case& c : cases) {
    const std::string name = temp_name_for(c.target, 255);
    EXPECT_LE(name.size(), 255u);
    EXPECT_TRUE(name.starts_with(c.kept + ".")) << name;
    EXPECT_EQ(name.size(), c.kept.size() + 15) << name;
    EXPECT_FALSE(formula::first_invalid_utf8(name)) << name;
    EXPECT_TRUE(is_temp_name(name)) << name;
  }
  EXPECT_NE(temp_name_for("a", 255), temp_name_for("a", 255));
  for (const char* other :
       {"book.qvtmp", "book.xlsx.qvtmp", "a.ABCDEFGH.qvtmp", "a.abcdefgh.qvtmpx", ".abcdefg.qvtmp"})
    EXPECT_FALSE(is_temp_name(other)) << other;
  EXPECT_TRUE(is_temp_name(".abcdefgh.qvtmp"));
}

// A lock on the folder that another open of it holds (as another process
// would) is waited for only as long as the patience: the save is refused
// naming the folder, the target keeps its bytes, and nothing is left; let
// go of, the folder is free and the next save lands.
TEST_F(SaveFaults, FolderLockHeldElsewhereIsWaitedForOnlySoLong) {
  const std::chrono::milliseconds patience = folder_lock_patience();
  set_folder_lock_patience_for_testing(std::chrono::milliseconds(200));
  put(dir_ / "book.csv", "old");
  const std::string path = (dir_ / "book.csv").string();
  const int held = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  const auto start = std::chrono::steady_clock::now();
  auto refused = write_file_atomic(path, "new");
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ASSERT_FALSE(refused);
  EXPECT_EQ(engine_error_display(refused.error()), path + ": not saved: another program keeps the folder " +
                                                       dir_.string() +
                                                       " locked; try again once it is unlocked");
  EXPECT_GE(seconds, 0.2);
  EXPECT_LT(seconds, 2.0);
  EXPECT_EQ(read_all(dir_ / "book.csv"), "old");
  EXPECT_TRUE(leftover_temporaries(dir_).empty());

  ::close(held);
  EXPECT_TRUE(write_file_atomic(path, "new"));
  EXPECT_EQ(read_all(dir_ / "book.csv"), "new");
  set_folder_lock_patience_for_testing(patience);
}

// While the lock is waited for, the save's stop switch says so; a stop ends
// the wait at once, and the save is refused as stopped, nothing left.
TEST_F(SaveFaults, AStopEndsTheWaitForALockedFolder) {
  put(dir_ / "book.csv", "old");
  const std::string path = (dir_ / "book.csv").string();
  const int held = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  StopSwitch stop;
  std::thread stopper([&stop] {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (stop.waiting_for() != StopSwitch::Wait::FolderLock && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    stop.stop();
  });
  const auto start = std::chrono::steady_clock::now();
  auto refused = write_file_atomic(path, "new", std::nullopt, &stop);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  stopper.join();
  ::close(held);
  ASSERT_FALSE(refused);
  EXPECT_EQ(engine_error_display(refused.error()), engine_error_display(save_stopped_error(path)));
  // Well under the patience a wait that ignored the stop would last.
  EXPECT_LT(seconds, 0.5 * std::chrono::duration<double>(folder_lock_patience()).count())
      << "the stop was not heeded while the lock was waited for";
  EXPECT_EQ(read_all(dir_ / "book.csv"), "old");
  EXPECT_TRUE(leftover_temporaries(dir_).empty());
}

}  // namespace
}  // namespace engine
