/*
 * Keeps recovery copies of open documents in one folder per running instance and finds the copies
 * that ended instances left behind. A held lock on an instance's lock file marks it as alive, so a
 * scan takes over only folders whose lock it can get. begin_copy says whether a document needs a
 * copy, prepare_copy_files writes flushed ".part" files, and poll_recovery_jobs renames them into
 * place if the document's generation is still the one the job began with. Results travel through a
 * one-slot channel, the only state here guarded by a mutex.
 */
#include "desktop/recovery_store.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>

#include <fmt/format.h>

#include "desktop/folders.h"
#include "desktop/pref_files.h"
#include "desktop/recovery_meta.h"
#include "engine/file/file_write.h"

namespace desktop {

namespace fs = std::filesystem;

// Shared by both ends of a copy channel. The mutex guards both fields; sender_gone lets the
// receiver tell an answer that is still to come from one that will never come.
struct CopySlot {
  std::mutex mutex;
  std::optional<CopyResult> result;
  bool sender_gone = false;
};

// A sender without a slot has no channel to end. Otherwise the receiver learns that nothing more
// will arrive, even when the worker left without sending.
CopySender::~CopySender() {
  if (!slot_) return;
  std::lock_guard lock(slot_->mutex);
  slot_->sender_gone = true;
}

void CopySender::send(CopyResult result) {
  if (!slot_) return;
  std::lock_guard lock(slot_->mutex);
  // A second result sent before the first is taken is dropped.
  if (!slot_->result) slot_->result = std::move(result);
}

CopyReceiver::State CopyReceiver::try_receive(CopyResult& out) {
  std::lock_guard lock(slot_->mutex);
  // The result is looked at before sender_gone: a worker that sends and ends between two polls
  // still has its answer delivered, and only the next call gives Stopped.
  if (slot_->result) {
    out = std::move(*slot_->result);
    slot_->result.reset();
    return State::Arrived;
  }
  return slot_->sender_gone ? State::Stopped : State::Waiting;
}

std::pair<CopySender, CopyReceiver> make_copy_channel() {
  auto slot = std::make_shared<CopySlot>();
  return {CopySender(slot), CopyReceiver(slot)};
}

namespace {

std::string system_error_text(int err) { return std::strerror(err); }

// Opens (creating) and locks a lock file without waiting; -1 with errno set.
int open_locked(const std::string& path, bool truncate) {
  // O_CLOEXEC matters for the lock: flock belongs to the open file, so a program started from here
  // that inherited the descriptor would keep the folder locked after this instance ended.
  // O_NOFOLLOW refuses a symbolic link as the lock file.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | (truncate ? O_TRUNC : 0), 0600);
  if (fd < 0) return -1;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // close may change errno, and open_recovery_store chooses its message by it.
    int err = errno;
    ::close(fd);
    errno = err;
    return -1;
  }
  return fd;
}

// Creates each missing folder of the path with mode 0700: copies of the
// user's documents are nobody else's business.
int make_private_folders(const std::string& path) {
  // For "/a/b" this makes "/a" at pos 2 and "/a/b" at pos 4. Starting at 1 skips the leading
  // slash, and a folder that exists already is no error.
  for (size_t pos = 1; pos <= path.size(); ++pos) {
    if (pos != path.size() && path[pos] != '/') continue;
    if (::mkdir(path.substr(0, pos).c_str(), 0700) != 0 && errno != EEXIST) return errno;
  }
  return 0;
}

// The name before the last full stop; a name whose only full stop leads is its own stem.
std::string_view file_stem(std::string_view name) {
  // "3.xlsx" gives "3" and "3.xlsx.7.part" gives "3.xlsx.7". discard_document_copies and
  // read_instance_records match files to documents by this stem.
  size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0 || name == "..") return name;
  return name.substr(0, dot);
}

// Splits at the same full stop as file_stem; "lock" and ".part" both have no extension.
std::string_view extension_of(std::string_view name) {
  size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0 || name == "..") return {};
  return name.substr(dot + 1);
}

// Best effort: errors end in ec and are dropped, so callers carry on whether or not the folder
// went.
void remove_folder(const std::string& path) {
  std::error_code ec;
  fs::remove_all(path, ec);
}

uint64_t unix_seconds() {
  auto s =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  // A system clock set before 1970 gives 0 instead of wrapping to a huge number.
  return s < 0 ? 0 : static_cast<uint64_t>(s);
}

}  // namespace

namespace {

// Writes a fresh file, flushed; 0 or the errno.
int write_flushed(const std::string& path, std::string_view bytes) {
  // O_EXCL makes an existing file an error, so a file under the same name is never overwritten.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return errno;
  int err = engine::write_all_to_fd(fd, bytes);
  // The first error is the one reported: fsync runs only after a full write, and a failing close
  // counts only when nothing failed before it. On any error the file is removed, so no partial one
  // is left under this name.
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err != 0) ::unlink(path.c_str());
  return err;
}

// A document without an original path is recorded as "untitled", which read_instance_records turns
// back into none.
std::string metadata_text(const std::string& name, const std::optional<std::string>& original,
                          const std::string& app_version, const std::string& copy_name) {
  return write_flat_json_object({{"name", name},
                                 {"original", original.value_or("untitled")},
                                 {"time", unix_seconds()},
                                 {"appVersion", app_version},
                                 {"file", copy_name}});
}

}  // namespace

// Writes a copy and its record under temporary names and reports both paths, or an error and
// neither path. With key "3", extension "xlsx" and n = 7 the files are "3.xlsx.7.part" and
// "3.json.7.part". Nothing visible to a scan changes until poll_recovery_jobs renames them.
CopyResult prepare_copy_files(const std::string& instance_dir, const CopyLabel& label,
                              std::string_view bytes) {
  // Atomic and shared by all calls in the process, so two workers preparing the same document at
  // once get different names; write_flushed would fail on an equal one.
  static std::atomic<uint64_t> counter{0};
  uint64_t n = counter.fetch_add(1);
  std::string stem = sanitize_file_stem(label.key);
  std::string copy_name = fmt::format("{}.{}", stem, sanitize_file_stem(label.ext));
  // Stems like "3.xlsx.7" are not the document's, so discarding the document
  // never races the worker, and the ".part" extension keeps scans away.
  std::string copy_part = fmt::format("{}/{}.{}.part", instance_dir, copy_name, n);
  std::string meta_part = fmt::format("{}/{}.json.{}.part", instance_dir, stem, n);
  CopyResult result;
  ::unlink(fmt::format("{}/{}.retired", instance_dir, copy_name).c_str());
  ::unlink(fmt::format("{}/{}.json.retired", instance_dir, stem).c_str());
  if (int err = write_flushed(copy_part, bytes)) {
    result.error = fmt::format("{}: {}", copy_part, system_error_text(err));
    return result;
  }
  if (int err =
          write_flushed(meta_part, metadata_text(label.name, label.original, label.app_version, copy_name))) {
    ::unlink(copy_part.c_str());
    result.error = fmt::format("{}: {}", meta_part, system_error_text(err));
    return result;
  }
  result.prepared_copy = copy_part;
  result.prepared_meta = meta_part;
  return result;
}

// Keeps ASCII letters, digits and "-"; for example "Büro 1.x" becomes "B_ro_1_x". As full stops
// and slashes are replaced too, the result adds no folder level and no extension to a file name.
// Keys have to differ after this mapping to get files of their own.
std::string sanitize_file_stem(std::string_view text) {
  // One character for one character: a multi-byte character becomes one "_".
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if ((c & 0xC0) == 0x80) continue;  // continuation byte of a character already mapped
    bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    out += keep ? static_cast<char>(c) : '_';
  }
  return out;
}

// The descriptors must have one owner. lock_fd_ becomes -1 in the source and its map is cleared,
// as a moved-from map need not be empty; otherwise both destructors would close the same
// descriptors.
RecoveryStore::RecoveryStore(RecoveryStore&& other) noexcept
    : folder_(std::move(other.folder_)),
      instance_dir_(std::move(other.instance_dir_)),
      app_version_(std::move(other.app_version_)),
      jobs_(std::move(other.jobs_)),
      last_tick_(other.last_tick_),
      interval_(other.interval_),
      held_instances_(std::move(other.held_instances_)),
      clock_(std::move(other.clock_)),
      docs_(std::move(other.docs_)),
      lock_fd_(std::exchange(other.lock_fd_, -1)) {
  other.held_instances_.clear();
}

// Closing the descriptors gives up the locks but deletes nothing, so copies still in the folder
// can be offered by a later scan.
RecoveryStore::~RecoveryStore() {
  if (lock_fd_ >= 0) ::close(lock_fd_);
  for (auto& [path, fd] : held_instances_) ::close(fd);
}

// Makes this instance's folder and returns a store that holds its lock. The folder is created
// hidden, locked, given its pid file and then renamed, so it never shows under its final name
// without a held lock. An empty clock selects a steady one that counts from this call.
core::Result<RecoveryStore> open_recovery_store(const std::string& folder, const std::string& app_version,
                                                RecoveryClock clock) {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::system_clock::now().time_since_epoch())
                .count();
  if (ms < 0) ms = 0;
  if (int err = make_private_folders(folder))
    return core::fail(fmt::format("{}: {}", folder, system_error_text(err)));
  // Two stores opened in one millisecond would want the same name: the later takes the next free one.
  std::string final_dir;
  int fd = -1;
  // The loop ends only with a locked folder under its final name. Each retry adds one to the
  // number: if s42-1000 is taken, s42-1001 is next.
  for (int attempt = 0; fd < 0; ++attempt) {
    if (attempt == 1000) return core::fail(fmt::format("{}: no free instance folder name", folder));
    std::string name = fmt::format("s{}-{}", ::getpid(), ms + attempt);
    final_dir = folder + "/" + name;
    // Built under a hidden name that scans skip, and renamed only once locked.
    std::string hidden = folder + "/." + name;
    struct stat st {};
    // Checked first because rename may silently replace an empty folder. A non-empty one that
    // appears after this check is caught by the EEXIST and ENOTEMPTY case below.
    if (::lstat(final_dir.c_str(), &st) == 0) continue;
    if (::mkdir(hidden.c_str(), 0700) != 0) {
      if (errno == EEXIST) continue;
      return core::fail(fmt::format("{}: {}", hidden, system_error_text(errno)));
    }
    // The lock belongs to the open file and not to its path, so it stays held through the rename
    // of the folder.
    fd = open_locked(hidden + "/lock", true);
    if (fd < 0) {
      int err = errno;
      remove_folder(hidden);
      if (err == EWOULDBLOCK)
        return core::fail("AutoRecover lock: lock acquisition failed because the operation would block");
      if (err == EINTR || err == ENOLCK || err == EBADF || err == EINVAL)
        return core::fail("AutoRecover lock: lock acquisition failed due to I/O error");
      return core::fail(fmt::format("{}/lock: {}", hidden, system_error_text(err)));
    }
    (void)engine::write_file_atomic(hidden + "/pid", std::to_string(::getpid()));
    if (::rename(hidden.c_str(), final_dir.c_str()) != 0) {
      int err = errno;
      ::close(fd);
      // Back to -1 so that the loop condition lets the next attempt run.
      fd = -1;
      remove_folder(hidden);
      if (err == EEXIST || err == ENOTEMPTY) continue;
      return core::fail(fmt::format("{}: {}", final_dir, system_error_text(err)));
    }
  }
  RecoveryStore store;
  store.folder_ = folder;
  store.instance_dir_ = final_dir;
  store.app_version_ = app_version;
  if (!clock) {
    // A steady clock keeps the tick interval right when the system time is changed.
    auto start = std::chrono::steady_clock::now();
    clock = [start] { return std::chrono::steady_clock::now() - start; };
  }
  store.clock_ = std::move(clock);
  store.lock_fd_ = fd;
  return store;
}

core::Result<RecoveryStore> open_default_recovery_store(const std::string& app_version) {
  auto folder = recovery_folder();
  if (!folder) return core::fail("no folder for AutoRecover");
  return open_recovery_store(*folder, app_version);
}

// Ends an instance that has nothing left to recover: its folder goes with everything in it. The
// path is copied first because the inner block moves the store away and destroys it, which closes
// the lock before the folder is removed.
void release_recovery_lock(RecoveryStore store) {
  std::string dir = store.instance_dir_;
  { RecoveryStore gone = std::move(store); }
  remove_folder(dir);
}

namespace {

// A copy is renamed into place before its record, so an instance killed in
// between leaves a whole copy without one. Files that stand for no copy:
// records, files still being written, retired copies, and the lock and pid
// files, which have no extension.
bool may_be_a_copy(std::string_view entry) {
  const std::string_view ext = extension_of(entry);
  return !ext.empty() && ext != "json" && ext != "part" && ext != "retired";
}

// A copy whose record never arrived, offered under its file's name and time.
RecoveredDocument unrecorded_copy(const fs::path& copy) {
  // Only name, file and possibly time are filled in. The record path stays empty, which
  // delete_recovered_document has to allow for.
  RecoveredDocument record;
  record.name = copy.filename().string();
  record.file = copy.string();
  struct stat st {};
  if (::lstat(record.file.c_str(), &st) == 0 && st.st_mtime > 0) record.time = uint64_t(st.st_mtime);
  return record;
}

}  // namespace

// Lists the documents one instance folder can offer. Directory order is not fixed, so a copy may
// be met before its record; possible copies are therefore collected first and judged after the
// loop. A folder that cannot be opened gives an empty list.
std::vector<RecoveredDocument> read_instance_records(const std::string& instance_dir) {
  std::vector<RecoveredDocument> records;
  std::vector<fs::path> copies;             // files that may be copies, with a record or not
  std::vector<std::string> recorded_stems;  // of every record file, readable or not
  std::error_code ec;
  fs::directory_iterator it(instance_dir, ec);
  if (ec) return records;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    std::string entry = it->path().filename().string();
    if (may_be_a_copy(entry)) {
      std::error_code status_ec;
      // symlink_status does not follow links, so a symbolic link is not taken for a copy.
      if (fs::is_regular_file(it->symlink_status(status_ec)) && !status_ec) copies.push_back(it->path());
      continue;
    }
    if (extension_of(entry) != "json") continue;
    std::error_code status_ec;
    if (fs::is_regular_file(it->symlink_status(status_ec)) && !status_ec)
      recorded_stems.emplace_back(file_stem(entry));
    std::string meta = it->path().string();
    auto text = read_whole_file(meta);
    if (!text) continue;
    auto members = parse_flat_json_object(*text);
    if (!members) continue;
    auto text_member = [&](const char* key) -> const std::string* {
      auto m = members->find(key);
      return m == members->end() ? nullptr : std::get_if<std::string>(&m->second);
    };
    const std::string* file = text_member("file");
    // The name is joined to instance_dir below, so it has to be a plain name in that folder:
    // "3.xlsx" passes, "../3.xlsx" does not.
    if (file == nullptr || file->empty() || *file == "." || *file == ".." ||
        file->find_first_of("\\/:") != std::string::npos)
      continue;
    std::string copy = instance_dir + "/" + *file;
    struct stat st {};
    // A record whose copy is missing or is not a regular file offers nothing.
    if (::lstat(copy.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    RecoveredDocument record;
    if (const std::string* name = text_member("name")) record.name = *name;
    if (const std::string* original = text_member("original"); original != nullptr && *original != "untitled")
      record.original = *original;
    if (auto t = members->find("time"); t != members->end())
      if (const uint64_t* seconds = std::get_if<uint64_t>(&t->second)) record.time = *seconds;
    if (const std::string* version = text_member("appVersion")) record.app_version = *version;
    record.file = copy;
    record.meta = meta;
    records.push_back(std::move(record));
  }
  // A document with a record file is judged by it: its record names its
  // newest copy, and one that cannot be read offers nothing.
  for (const fs::path& copy : copies) {
    const std::string name = copy.filename().string();
    // With "3.json", "3.xlsx" and "4.xlsx" in the folder, only "4.xlsx" is added here, since the
    // stem "3" has a record.
    if (std::find(recorded_stems.begin(), recorded_stems.end(), file_stem(name)) == recorded_stems.end())
      records.push_back(unrecorded_copy(copy));
  }
  return records;
}

// Gathers the documents of all ended instances, newest first. Folders that offer something stay
// locked in held_instances_, so another instance cannot claim them while the user decides; folders
// that offer nothing are removed.
std::vector<RecoveredDocument> RecoveryStore::scan_recovered_documents() {
  std::vector<RecoveredDocument> result;
  std::error_code ec;
  fs::directory_iterator it(folder_, ec);
  if (ec) return result;
  // Collected before any work is done, because the second loop removes folders from the directory
  // being listed.
  std::vector<std::string> candidates;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    std::string name = it->path().filename().string();
    // Hidden folders are instances still being opened.
    if (name.starts_with(".")) continue;
    std::error_code status_ec;
    if (!fs::is_directory(it->symlink_status(status_ec)) || status_ec) continue;
    std::string path = it->path().string();
    if (path == instance_dir_) continue;
    candidates.push_back(path);
  }
  for (const std::string& path : candidates) {
    // A folder claimed by an earlier scan is not locked again: a new descriptor would conflict
    // with our own lock, and the folder would drop out of the second scan.
    if (!held_instances_.count(path)) {
      int fd = open_locked(path + "/lock", false);
      if (fd < 0) continue;  // its owner still runs, or another instance claimed it
      held_instances_[path] = fd;
    }
    std::vector<RecoveredDocument> records = read_instance_records(path);
    // Nothing to offer, so the lock is given up and the whole folder goes, leftover ".part" and
    // ".retired" files included.
    if (records.empty()) {
      ::close(held_instances_[path]);
      held_instances_.erase(path);
      remove_folder(path);
      continue;
    }
    for (auto& r : records) result.push_back(std::move(r));
  }
  // The sort is stable, so documents with equal times keep the order in which they were found.
  std::stable_sort(result.begin(), result.end(),
                   [](const auto& a, const auto& b) { return a.time > b.time; });
  return result;
}

// Deletes one offered copy and its record. The folder follows only when no other document in it
// can be offered.
void RecoveryStore::delete_recovered_document(const RecoveredDocument& record) {
  ::unlink(record.file.c_str());
  ::unlink(record.meta.c_str());
  std::string folder = fs::path(record.meta).parent_path().string();
  // A copy without a record has no record path, so its folder is not known here; the next scan
  // removes it if nothing is left to offer.
  if (folder.empty()) return;
  if (!read_instance_records(folder).empty()) return;
  if (auto held = held_instances_.find(folder); held != held_instances_.end()) {
    ::close(held->second);
    held_instances_.erase(held);
  }
  // Only a dead instance's folder goes; never our own.
  if (folder != instance_dir_) remove_folder(folder);
}

// Says whether a round of copies is due and, if so, starts the next interval. With an interval of
// 60 s and the last tick at 100 s, a call at 170 s is due and sets the last tick to 170, not 160,
// so a long pause leads to one round and not several. A clock that went backwards counts as no
// time passed.
bool RecoveryStore::recovery_tick_due() {
  if (!interval_) return false;
  std::chrono::nanoseconds now = clock_();
  std::chrono::nanoseconds elapsed = now > last_tick_ ? now - last_tick_ : std::chrono::nanoseconds(0);
  if (elapsed < *interval_) return false;
  last_tick_ = now;
  return true;
}

// The same measure without moving last_tick_: zero means due now, none means no interval is set.
std::optional<std::chrono::nanoseconds> RecoveryStore::until_recovery_tick() const {
  if (!interval_) return std::nullopt;
  std::chrono::nanoseconds now = clock_();
  std::chrono::nanoseconds elapsed = now > last_tick_ ? now - last_tick_ : std::chrono::nanoseconds(0);
  return elapsed < *interval_ ? *interval_ - elapsed : std::chrono::nanoseconds(0);
}

// Gives the generation a new job has to carry, or none when this version is copied already or a
// job for the document is still running. The entry made in docs_ on first use is needed later:
// poll_recovery_jobs drops results whose key has none.
std::optional<uint64_t> RecoveryStore::begin_copy(const std::string& key, uint64_t version) {
  CopyState& state = docs_[key];
  if (state.has_copy && state.copy_version == version) return std::nullopt;
  for (const RecoveryJob& job : jobs_)
    if (job.key == key) return std::nullopt;
  return state.generation;
}

// Takes in finished jobs without waiting and returns the failure texts. A failed job leaves
// copy_version as it was, so begin_copy allows the same version to be tried again.
std::vector<std::string> RecoveryStore::poll_recovery_jobs() {
  std::vector<std::string> failures;
  for (size_t i = 0; i < jobs_.size();) {
    CopyResult result;
    CopyReceiver::State state = jobs_[i].receiver.try_receive(result);
    if (state == CopyReceiver::State::Waiting) {
      // Only a waiting job moves the index on; after an erase the next job already stands at i.
      ++i;
      continue;
    }
    RecoveryJob job = std::move(jobs_[i]);
    jobs_.erase(jobs_.begin() + static_cast<std::ptrdiff_t>(i));
    if (state == CopyReceiver::State::Stopped) {
      failures.push_back("AutoRecover worker stopped");
      continue;
    }
    if (result.error) {
      failures.push_back(*result.error);
      continue;
    }
    bool prepared = result.prepared_copy && result.prepared_meta;
    auto drop_prepared = [&] {
      if (result.prepared_copy) ::unlink(result.prepared_copy->c_str());
      if (result.prepared_meta) ::unlink(result.prepared_meta->c_str());
    };
    // Only files the worker made in our own folder are taken over.
    if ((result.prepared_copy || result.prepared_meta) &&
        (!prepared || fs::path(*result.prepared_copy).parent_path() != fs::path(instance_dir_) ||
         fs::path(*result.prepared_meta).parent_path() != fs::path(instance_dir_))) {
      failures.push_back("AutoRecover: a prepared copy outside the instance folder was refused");
      continue;
    }
    auto doc = docs_.find(job.key);
    // The document was discarded or pruned after this job began, so its files are deleted instead
    // of bringing back a copy nobody wants.
    if (doc == docs_.end() || doc->second.generation != job.generation) {
      if (prepared) drop_prepared();
      continue;
    }
    std::string stem = sanitize_file_stem(job.key);
    std::string copy_name = fmt::format("{}.{}", stem, sanitize_file_stem(job.ext));
    std::string copy_path = instance_dir_ + "/" + copy_name;
    std::string meta_path = fmt::format("{}/{}.json", instance_dir_, stem);
    if (prepared) {
      // Both files are flushed already; the renames only swap whole files in.
      // Replacing a large copy would free its blocks here, inside the frame:
      // a second link keeps them, and the next worker deletes it.
      ::link(copy_path.c_str(), (copy_path + ".retired").c_str());
      ::link(meta_path.c_str(), (meta_path + ".retired").c_str());
      // The copy goes before the record. If the program dies in between, the folder has a whole
      // copy with its earlier record or with none, and read_instance_records can still offer it.
      if (::rename(result.prepared_copy->c_str(), copy_path.c_str()) != 0 ||
          ::rename(result.prepared_meta->c_str(), meta_path.c_str()) != 0) {
        failures.push_back(fmt::format("{}: {}", instance_dir_, system_error_text(errno)));
        drop_prepared();
        continue;
      }
    } else {
      // Flushed to disk before the rename, so a power cut leaves the old copy or the new, never an empty one.
      auto written = engine::write_file_atomic(copy_path, result.bytes);
      if (!written.ok()) {
        failures.push_back(written.error().message);
        continue;
      }
      auto meta_written = engine::write_file_atomic(
          meta_path, metadata_text(job.name, job.original, app_version_, copy_name));
      if (!meta_written.ok()) {
        failures.push_back(meta_written.error().message);
        continue;
      }
    }
    doc->second.has_copy = true;
    // The version the job copied, not the current one: if the document went from 5 to 6 meanwhile,
    // begin_copy sees 5 and allows another copy.
    doc->second.copy_version = job.version;
  }
  return failures;
}

void RecoveryStore::prune_recovery_documents(const std::vector<std::string>& keep) {
  // Keys are collected first, since erasing from docs_ inside the loop over it would invalidate
  // the iterator.
  std::vector<std::string> gone;
  for (const auto& [key, state] : docs_)
    if (std::find(keep.begin(), keep.end(), key) == keep.end()) gone.push_back(key);
  for (const std::string& key : gone) {
    discard_document_copies(key);
    docs_.erase(key);
  }
}

// Forgets a document's copies but keeps its entry, so later changes can be copied again. Raising
// the generation makes results of earlier jobs stale, and dropping the queued jobs lets begin_copy
// start a new one at once.
void RecoveryStore::discard_document_copies(const std::string& key) {
  auto doc = docs_.find(key);
  if (doc == docs_.end()) return;
  ++doc->second.generation;
  bool had_copy = doc->second.has_copy;
  doc->second.has_copy = false;
  std::erase_if(jobs_, [&](const RecoveryJob& job) { return job.key == key; });
  if (!had_copy) return;
  std::string stem = sanitize_file_stem(key);
  std::error_code ec;
  fs::directory_iterator it(instance_dir_, ec);
  if (ec) return;
  std::vector<fs::path> doomed;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    // For key "3" this takes "3.xlsx" and "3.json", but not "3.xlsx.7.part", which a worker may
    // still be writing.
    if (file_stem(it->path().filename().string()) == stem) doomed.push_back(it->path());
  }
  for (const fs::path& p : doomed) fs::remove(p, ec);
}

// Only the last path component counts, so a full stop in a folder name is not mistaken for the
// start of an extension.
std::string file_extension(const RecoveredDocument& record) {
  return std::string(extension_of(fs::path(record.file).filename().string()));
}

core::Result<std::string> read_recovered_copy(const RecoveredDocument& record) {
  auto bytes = read_whole_file(record.file);
  if (!bytes) return core::fail(fmt::format("{}: cannot be read", record.file));
  return *bytes;
}

}  // namespace desktop
