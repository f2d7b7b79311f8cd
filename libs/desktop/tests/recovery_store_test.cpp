/*
 * Checks the store that keeps recovery copies of open documents and offers those left behind by
 * instances that ended. A copy starts with begin_copy, which hands out a generation; its result
 * travels through a channel, add_job registers the receiving end, and poll_recovery_jobs puts the
 * files in place or returns error texts. Each store owns a locked folder, and a scan offers
 * documents from folders whose lock is free. Tests plant such folders by hand or fork a child that
 * dies. Time comes from now_, so no test sleeps.
 */
#include "desktop/recovery_store.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <fmt/format.h>

#include <set>
#include <thread>

#include "desktop/recovery_meta.h"
#include "desktop_test_env.h"

namespace desktop {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class RecoveryStoreTest : public DesktopEnvironment {
 protected:
  std::string folder() const { return (root_ / "AutoRecover").string(); }
  core::Result<RecoveryStore> open() {
    // The clock reads now_ through the fixture at each call, so assigning now_ moves time for a
    // store that is already open.
    return open_recovery_store(folder(), "1.6.19", [this] { return now_; });
  }
  // Starts a job whose worker has already finished with these bytes.
  static void add_finished_job(RecoveryStore& store, const std::string& key, uint64_t version,
                               uint64_t generation, std::string bytes,
                               std::optional<std::string> original = std::nullopt) {
    auto [sender, receiver] = make_copy_channel();
    // The result stays in the channel after the sender is gone, so the next poll finds it at once.
    // Its four fields are the bytes, an error text and the paths of a prepared copy and its
    // metadata.
    sender.send({std::move(bytes), std::nullopt, std::nullopt, std::nullopt});
    store.add_job(
        {std::move(receiver), key, "Book" + key + ".xlsx", "xlsx", std::move(original), version, generation});
  }
  std::chrono::nanoseconds now_{0};
};

TEST_F(RecoveryStoreTest, TimerCopiesAndPruning) {
  auto opened = open();
  ASSERT_TRUE(opened.ok()) << opened.error();
  RecoveryStore store = std::move(opened).value();
  std::string dir = store.instance_dir();
  EXPECT_TRUE(fs::path(dir).filename().string().starts_with(fmt::format("s{}-", ::getpid())));
  struct stat st {};
  ASSERT_EQ(::stat(dir.c_str(), &st), 0);
  // Recovery copies hold the users' documents, so both the instance folder and its parent are open
  // to the owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat(folder().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(read(fs::path(dir) / "pid"), std::to_string(::getpid()));

  // The first tick comes one whole interval after opening; missed ticks do not pile up.
  // The wait it reports is what a sleeping window needs to wake on time.
  EXPECT_FALSE(store.recovery_tick_due());
  EXPECT_EQ(store.until_recovery_tick(), 600s);
  now_ = 599s;
  EXPECT_FALSE(store.recovery_tick_due());
  EXPECT_EQ(store.until_recovery_tick(), 1s);
  now_ = 600s;
  EXPECT_EQ(store.until_recovery_tick(), 0s);
  EXPECT_TRUE(store.recovery_tick_due());
  // The tick after 600 s was due at 1200 s. At 2000 s one tick is reported, and the next is
  // counted from now, which leaves the full 600 s.
  now_ = 2000s;
  EXPECT_EQ(store.until_recovery_tick(), 0s);
  EXPECT_TRUE(store.recovery_tick_due());
  EXPECT_EQ(store.until_recovery_tick(), 600s);
  EXPECT_FALSE(store.recovery_tick_due());
  // No interval switches the timer off, and there is then no time to wait for either.
  store.set_interval(std::nullopt);
  now_ = 9000s;
  EXPECT_FALSE(store.recovery_tick_due());
  EXPECT_EQ(store.until_recovery_tick(), std::nullopt);

  auto generation = store.begin_copy("x/y:z", 1);
  ASSERT_EQ(generation, 0u);
  add_finished_job(store, "x/y:z", 1, *generation, "bytes-1", "/home/u/Budget.xlsx");
  EXPECT_EQ(store.begin_copy("x/y:z", 2), std::nullopt);  // one job per document
  EXPECT_TRUE(store.poll_recovery_jobs().empty());
  // The poll has written the copy by now. Its name is the key with "/" and ":" replaced, so a key
  // cannot lead out of the folder.
  EXPECT_EQ(read(fs::path(dir) / "x_y_z.xlsx"), "bytes-1");
  auto meta = parse_flat_json_object(read(fs::path(dir) / "x_y_z.json"));
  ASSERT_TRUE(meta);
  EXPECT_EQ(std::get<std::string>(meta->at("original")), "/home/u/Budget.xlsx");
  EXPECT_EQ(std::get<std::string>(meta->at("file")), "x_y_z.xlsx");
  EXPECT_EQ(std::get<std::string>(meta->at("appVersion")), "1.6.19");
  EXPECT_EQ(store.begin_copy("x/y:z", 1), std::nullopt);  // that version is on disk
  EXPECT_EQ(store.begin_copy("x/y:z", 2), 0u);

  // A worker error and a worker that stopped are reported; the state stays.
  auto [sender, receiver] = make_copy_channel();
  sender.send({"", std::string("disk on fire"), std::nullopt, std::nullopt});
  store.add_job({std::move(receiver), "3", "Book3", "xlsx", std::nullopt, 1, *store.begin_copy("3", 1)});
  {
    // The sender ends with this block without having sent anything, which the store sees as a
    // worker that stopped.
    auto [dropped, waiting] = make_copy_channel();
    store.add_job({std::move(waiting), "4", "Book4", "xlsx", std::nullopt, 1, *store.begin_copy("4", 1)});
  }
  EXPECT_EQ(store.poll_recovery_jobs(),
            (std::vector<std::string>{"disk on fire", "AutoRecover worker stopped"}));
  // A failed copy is not remembered as written, so the same version may be tried again, still in
  // generation 0.
  EXPECT_EQ(store.begin_copy("3", 1), 0u);

  // A document saved while its copy is pending loses the job and its older copy.
  auto [late_sender, late_receiver] = make_copy_channel();
  // Version 2 and generation 0 match the begin_copy call made above, so this job would be written
  // if it were not pruned.
  store.add_job({std::move(late_receiver), "x/y:z", "Budget.xlsx", "xlsx", std::nullopt, 2, 0});
  fs::path leftover = fs::path(dir) / "x_y_z.xlsx.tmp";
  write(leftover, "partial");
  // The argument lists the documents to keep. "x/y:z" is not among them, so its pending job, copy
  // and metadata all go.
  store.prune_recovery_documents({"3"});
  EXPECT_EQ(store.pending_jobs(), 0u);
  // Sending after the store has dropped the receiver must do no harm, as a slow worker can finish
  // at such a time.
  late_sender.send({"late", std::nullopt, std::nullopt, std::nullopt});
  EXPECT_TRUE(store.poll_recovery_jobs().empty());
  EXPECT_FALSE(fs::exists(fs::path(dir) / "x_y_z.xlsx"));
  EXPECT_FALSE(fs::exists(fs::path(dir) / "x_y_z.json"));
  EXPECT_TRUE(fs::exists(leftover));  // its stem is "x_y_z.xlsx", not the document's

  // A result that comes back for an older generation is never written.
  auto g = store.begin_copy("5", 1);
  ASSERT_TRUE(g);
  add_finished_job(store, "5", 1, *g, "old");
  store.discard_document_copies("5");
  EXPECT_TRUE(store.poll_recovery_jobs().empty());
  g = store.begin_copy("5", 1);
  // The generation is higher than the current one here, so the store has to test for equality and
  // not just for an older number.
  add_finished_job(store, "5", 1, *g + 1, "stale");
  EXPECT_TRUE(store.poll_recovery_jobs().empty());
  EXPECT_FALSE(fs::exists(fs::path(dir) / "5.xlsx"));

  // A normal end takes the store by move and removes its folder, leaving nothing for a later start
  // to offer.
  release_recovery_lock(std::move(store));
  EXPECT_FALSE(fs::exists(dir));
}

// Nobody holds a lock on a folder made this way, which is what makes its instance count as dead.
void write_dead_instance(const fs::path& dir, const std::vector<std::pair<std::string, std::string>>& files) {
  fs::create_directories(dir);
  for (const auto& [name, text] : files) std::ofstream(dir / name, std::ios::binary) << text;
}

// "untitled" stands for a document that was never saved; the scan returns it as no original path.
std::string meta_text(const std::string& name, uint64_t time, const std::string& file,
                      const std::string& original = "untitled") {
  return write_flat_json_object(
      {{"name", name}, {"original", original}, {"time", time}, {"appVersion", "1.6.19"}, {"file", file}});
}

TEST_F(RecoveryStoreTest, ScanOffersDeadInstancesNewestFirst) {
  fs::path a = fs::path(folder()) / "s1-1", b = fs::path(folder()) / "s2-2",
           empty = fs::path(folder()) / "s3-3", missing = fs::path(folder()) / "s4-4",
           hidden = fs::path(folder()) / ".s5-5";
  // Just documents 1 and 2 qualify here. The record of 3 starts with a blank, which the strict
  // reader refuses, and that of 4 names a file outside its own folder.
  write_dead_instance(a, {{"lock", ""},
                          {"1.xlsx", "one"},
                          {"1.json", meta_text("One.xlsx", 100, "1.xlsx", "/d/One.xlsx")},
                          {"2.xlsx", "two"},
                          {"2.json", meta_text("Two", 300, "2.xlsx")},
                          {"3.json", " " + meta_text("Bad", 1, "3.xlsx")},
                          {"3.xlsx", "x"},
                          {"4.json", meta_text("Folder part", 1, "../1.xlsx")}});
  // A record with nothing but a file name is enough. Name and version come back empty and the time
  // as 0, which sorts it last.
  write_dead_instance(b, {{"7.xlsx", "seven"}, {"7.json", R"({"file":"7.xlsx"})"}});  // no lock file yet
  write_dead_instance(empty, {{"lock", ""}});
  write_dead_instance(missing, {{"9.json", meta_text("Gone", 5, "9.xlsx")}});
  write_dead_instance(hidden, {{"8.xlsx", "x"}, {"8.json", meta_text("Opening", 9, "8.xlsx")}});

  auto opened = open();
  ASSERT_TRUE(opened.ok());
  RecoveryStore store = std::move(opened).value();
  auto records = store.scan_recovered_documents();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].name, "Two");
  EXPECT_EQ(records[0].original, std::nullopt);
  EXPECT_EQ(records[1].name, "One.xlsx");
  EXPECT_EQ(records[1].original, "/d/One.xlsx");
  EXPECT_EQ(records[1].time, 100u);
  EXPECT_EQ(file_extension(records[1]), "xlsx");
  EXPECT_EQ(records[2].name, "");
  EXPECT_EQ(records[2].time, 0u);
  EXPECT_EQ(records[2].app_version, "");
  EXPECT_EQ(read_recovered_copy(records[2]).value(), "seven");
  // The scan also tidies up: dead folders with no copy to offer are deleted, while the one whose
  // name starts with a dot is left alone.
  EXPECT_FALSE(fs::exists(empty));
  EXPECT_FALSE(fs::exists(missing));
  EXPECT_TRUE(fs::exists(hidden));
  // The folder had no lock file, so the scan created one in order to claim it.
  EXPECT_TRUE(fs::exists(b / "lock"));

  // A second store in this process finds the folders held by the first.
  auto second = open_recovery_store(folder(), "1.6.19");
  ASSERT_TRUE(second.ok());
  EXPECT_TRUE(second->scan_recovered_documents().empty());

  // A folder goes with the last of its offered documents. Folder "a" therefore survives the first
  // deletion and goes after the second, together with the files that were never offered.
  store.delete_recovered_document(records[2]);
  EXPECT_FALSE(fs::exists(b));
  store.delete_recovered_document(records[0]);
  EXPECT_TRUE(fs::exists(a / "1.xlsx"));
  EXPECT_TRUE(fs::exists(a));
  store.delete_recovered_document(records[1]);
  EXPECT_FALSE(fs::exists(a));
  release_recovery_lock(std::move(second).value());
}

TEST_F(RecoveryStoreTest, RunningInstanceIsSkippedAndAKilledOneIsOffered) {
  // The child writes one byte to this pipe once its copy is on disk, so the parent does not scan
  // too early.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto store = open_recovery_store(folder(), "1.6.19");
    // The child leaves through _exit, which runs neither destructors nor the exit handlers
    // inherited from the test program.
    if (!store.ok()) ::_exit(1);
    auto g = store->begin_copy("12", 1);
    auto [sender, receiver] = make_copy_channel();
    sender.send({"child copy", std::nullopt, std::nullopt, std::nullopt});
    store->add_job({std::move(receiver), "12", "Child.xlsx", "xlsx", std::nullopt, 1, g.value_or(0)});
    if (!store->poll_recovery_jobs().empty()) ::_exit(2);
    char c = 'r';
    (void)::write(ready[1], &c, 1);
    while (true) ::pause();
  }
  ::close(ready[1]);
  char c = 0;
  // The parent has closed its own writing end, so if the child ends early this read returns 0 and
  // the test fails instead of hanging.
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ::close(ready[0]);

  auto opened = open();
  ASSERT_TRUE(opened.ok());
  RecoveryStore store = std::move(opened).value();
  EXPECT_TRUE(store.scan_recovered_documents().empty());  // its owner still runs

  ::kill(child, SIGKILL);
  // Waiting for the child matters for more than tidiness: once it has been reaped its files are
  // closed and its lock is free. Being killed, it could not delete its folder.
  int status = 0;
  ::waitpid(child, &status, 0);
  auto records = store.scan_recovered_documents();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].name, "Child.xlsx");
  EXPECT_EQ(read_recovered_copy(records[0]).value(), "child copy");
  EXPECT_EQ(fs::path(records[0].file).parent_path().filename().string().rfind(fmt::format("s{}-", child), 0),
            0u);
}

// An instance that ended after a copy was in place and before its record
// (killed, or its record could not be written) leaves a whole copy, which
// the next start offers instead of deleting its folder. The record's place
// is taken by a folder here, so the real write of the record fails.
TEST_F(RecoveryStoreTest, ACopyWhoseRecordNeverCameIsOffered) {
  for (const bool prepared : {false, true}) {
    SCOPED_TRACE(prepared ? "prepared by the worker" : "written by the frame");
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      auto store = open_recovery_store(folder(), "1.6.19");
      if (!store.ok()) ::_exit(1);
      const fs::path dir = store->instance_dir();
      std::error_code ec;
      // The folder has something in it, so it can be neither replaced by a file nor removed as an
      // empty directory.
      fs::create_directories(dir / "12.json" / "in the way", ec);
      auto g = store->begin_copy("12", 1);
      auto [sender, receiver] = make_copy_channel();
      if (prepared) {
        // On this path the worker writes both files itself and the poll has only to move them into
        // place; on the other the poll writes the bytes.
        sender.send(prepare_copy_files(
            dir.string(), CopyLabel{"12", "Child.xlsx", "xlsx", std::nullopt, "1.6.19"}, "child copy"));
      } else {
        sender.send({"child copy", std::nullopt, std::nullopt, std::nullopt});
      }
      store->add_job({std::move(receiver), "12", "Child.xlsx", "xlsx", std::nullopt, 1, g.value_or(0)});
      // Exactly one message is expected, for the record; the copy itself must have succeeded.
      if (store->poll_recovery_jobs().size() != 1) ::_exit(2);  // the record's write failed
      ::_exit(0);                                               // and the instance ends without cleaning up
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    auto opened = open();
    ASSERT_TRUE(opened.ok());
    RecoveryStore store = std::move(opened).value();
    auto records = store.scan_recovered_documents();
    ASSERT_EQ(records.size(), 1u);
    // "Child.xlsx" would have been in the record, so the name falls back to that of the copy file.
    EXPECT_EQ(records[0].name, "12.xlsx");
    EXPECT_EQ(file_extension(records[0]), "xlsx");
    EXPECT_EQ(read_recovered_copy(records[0]).value(), "child copy");
    // No record supplies a time here, yet it must not be 0, the value given to a record without
    // one.
    EXPECT_GT(records[0].time, 0u);
    // Once dealt with, the copy and its folder go.
    const fs::path dead = fs::path(records[0].file).parent_path();
    store.delete_recovered_document(records[0]);
    EXPECT_FALSE(fs::exists(records[0].file));
    EXPECT_TRUE(store.scan_recovered_documents().empty());
    // The folder goes even though the directory that blocked the record is still inside it.
    EXPECT_FALSE(fs::exists(dead));
    release_recovery_lock(std::move(store));
  }
}

TEST_F(RecoveryStoreTest, PreparedCopiesAreOnlyRenamedByTheFrame) {
  auto opened = open();
  ASSERT_TRUE(opened.ok());
  RecoveryStore store = std::move(opened).value();
  fs::path dir = store.instance_dir();
  auto label = [](std::string name) {
    return CopyLabel{"7", std::move(name), "xlsx", "/d/Seven.xlsx", "1.6.19"};
  };
  auto g = store.begin_copy("7", 1);
  ASSERT_TRUE(g);
  auto [sender, receiver] = make_copy_channel();
  std::thread worker([&, s = std::move(sender)]() mutable {
    s.send(prepare_copy_files(dir.string(), label("Seven.xlsx"), "big"));
  });
  // Joining before the poll guarantees that the result is in the channel.
  worker.join();
  // The job carries no original path while the label does. The metadata read below has the label's
  // path, so what the worker prepared is used as it is.
  store.add_job({std::move(receiver), "7", "Seven.xlsx", "xlsx", std::nullopt, 1, *g});
  EXPECT_TRUE(store.poll_recovery_jobs().empty());
  EXPECT_EQ(read(dir / "7.xlsx"), "big");
  auto meta = parse_flat_json_object(read(dir / "7.json"));
  ASSERT_TRUE(meta);
  EXPECT_EQ(std::get<std::string>(meta->at("file")), "7.xlsx");
  EXPECT_EQ(std::get<std::string>(meta->at("original")), "/d/Seven.xlsx");
  int files = 0;
  for ([[maybe_unused]] auto& e : fs::directory_iterator(dir)) ++files;
  EXPECT_EQ(files, 4);  // lock, pid, the copy and its metadata: no part files left

  // A newer copy replaces the old one; the old one's blocks are released by the next worker.
  auto g1 = store.begin_copy("7", 5);
  ASSERT_TRUE(g1);
  auto [s1, r1] = make_copy_channel();
  s1.send(prepare_copy_files(dir.string(), label("Seven.xlsx"), "bigger"));
  store.add_job({std::move(r1), "7", "Seven.xlsx", "xlsx", std::nullopt, 5, *g1});
  EXPECT_TRUE(store.poll_recovery_jobs().empty());
  EXPECT_EQ(read(dir / "7.xlsx"), "bigger");
  EXPECT_EQ(read(dir / "7.xlsx.retired"), "big");
  // Preparing a copy first clears the retired file. No job takes over this result, so its two part
  // files are removed by hand, or they would add to the folder's contents.
  CopyResult next = prepare_copy_files(dir.string(), label("Seven.xlsx"), "next");
  EXPECT_FALSE(fs::exists(dir / "7.xlsx.retired"));
  ::unlink(next.prepared_copy->c_str());
  ::unlink(next.prepared_meta->c_str());

  // Files prepared for a copy that is no longer wanted are removed, not left behind.
  auto g2 = store.begin_copy("7", 6);
  ASSERT_TRUE(g2);
  CopyResult stale = prepare_copy_files(dir.string(), label("Stale"), "stale");
  ASSERT_TRUE(stale.prepared_copy && stale.prepared_meta);
  std::string stale_copy = *stale.prepared_copy, stale_meta = *stale.prepared_meta;
  auto [s2, r2] = make_copy_channel();
  s2.send(std::move(stale));
  store.add_job({std::move(r2), "7", "Seven.xlsx", "xlsx", std::nullopt, 6, *g2});
  // Discarding drops the pending job and ends generation g2, but does not touch part files, as a
  // worker might still be using them.
  store.discard_document_copies("7");  // the worker's files are not the document's
  EXPECT_TRUE(fs::exists(stale_copy));
  auto [s3, r3] = make_copy_channel();
  CopyResult late = prepare_copy_files(dir.string(), label("Late"), "late");
  std::string late_copy = *late.prepared_copy;
  s3.send(std::move(late));
  // This job still names generation g2, so the poll deletes its part files instead of renaming
  // them.
  store.add_job({std::move(r3), "7", "Seven.xlsx", "xlsx", std::nullopt, 6, *g2});
  EXPECT_TRUE(store.poll_recovery_jobs().empty());
  EXPECT_FALSE(fs::exists(late_copy));
  EXPECT_FALSE(fs::exists(dir / "7.xlsx"));
  // A part file is still in the store's own folder, but a scan does not offer the folder of a
  // running store.
  EXPECT_TRUE(store.scan_recovered_documents().empty());

  // A result naming files outside the folder is refused and leaves them alone.
  auto [s4, r4] = make_copy_channel();
  CopyResult outside;
  outside.prepared_copy = (root_ / "elsewhere.part").string();
  outside.prepared_meta = (root_ / "elsewhere.json.part").string();
  // Just the copy is created, not the metadata; the refusal must come from the paths lying outside
  // the instance folder.
  write(*outside.prepared_copy, "x");
  s4.send(std::move(outside));
  store.add_job({std::move(r4), "8", "Eight", "xlsx", std::nullopt, 1, *store.begin_copy("8", 1)});
  EXPECT_EQ(store.poll_recovery_jobs().size(), 1u);
  EXPECT_TRUE(fs::exists(root_ / "elsewhere.part"));
  EXPECT_FALSE(fs::exists(dir / "8.xlsx"));
}

TEST_F(RecoveryStoreTest, StoresOpenedTogetherGetTheirOwnFolders) {
  // All five share one process id, so folder names need more than that to differ. The stores are
  // also moved into the vector while open, and each must keep its lock through the move.
  std::vector<RecoveryStore> stores;
  for (int i = 0; i < 5; ++i) {
    auto opened = open();
    ASSERT_TRUE(opened.ok()) << opened.error();
    stores.push_back(std::move(opened).value());
  }
  std::set<std::string> dirs;
  for (const RecoveryStore& s : stores) dirs.insert(s.instance_dir());
  EXPECT_EQ(dirs.size(), 5u);
  // Each holds its own lock: none of them offers another's folder.
  for (RecoveryStore& s : stores) EXPECT_TRUE(s.scan_recovered_documents().empty());
  for (const std::string& d : dirs) EXPECT_TRUE(fs::exists(d));
}

TEST(SanitizeFileStemTest, OneUnderscorePerCharacter) {
  EXPECT_EQ(sanitize_file_stem("3"), "3");
  EXPECT_EQ(sanitize_file_stem("x/y:z"), "x_y_z");
  // Letters, digits and "-" stay. The dot, the blank and the two-byte character each become one
  // underscore, so replacement goes by character and not by byte.
  EXPECT_EQ(sanitize_file_stem("a-b.c \xC3\xA9"), "a-b_c__");
}

}  // namespace
}  // namespace desktop
