#include "desktop/recovery_store.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

struct CopySlot {
  std::mutex mutex;
  std::optional<CopyResult> result;
  bool sender_gone = false;
};

CopySender::~CopySender() {
  if (!slot_) return;
  std::lock_guard lock(slot_->mutex);
  slot_->sender_gone = true;
}

void CopySender::send(CopyResult result) {
  if (!slot_) return;
  std::lock_guard lock(slot_->mutex);
  if (!slot_->result) slot_->result = std::move(result);
}

CopyReceiver::State CopyReceiver::try_receive(CopyResult& out) {
  std::lock_guard lock(slot_->mutex);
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
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | (truncate ? O_TRUNC : 0), 0600);
  if (fd < 0) return -1;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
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
  for (size_t pos = 1; pos <= path.size(); ++pos) {
    if (pos != path.size() && path[pos] != '/') continue;
    if (::mkdir(path.substr(0, pos).c_str(), 0700) != 0 && errno != EEXIST) return errno;
  }
  return 0;
}

// The name before the last full stop; a name whose only full stop leads is its own stem.
std::string_view file_stem(std::string_view name) {
  size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0 || name == "..") return name;
  return name.substr(0, dot);
}

std::string_view extension_of(std::string_view name) {
  size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0 || name == "..") return {};
  return name.substr(dot + 1);
}

void remove_folder(const std::string& path) {
  std::error_code ec;
  fs::remove_all(path, ec);
}

uint64_t unix_seconds() {
  auto s =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  return s < 0 ? 0 : static_cast<uint64_t>(s);
}

}  // namespace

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

RecoveryStore::~RecoveryStore() {
  if (lock_fd_ >= 0) ::close(lock_fd_);
  for (auto& [path, fd] : held_instances_) ::close(fd);
}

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
  for (int attempt = 0; fd < 0; ++attempt) {
    if (attempt == 1000) return core::fail(fmt::format("{}: no free instance folder name", folder));
    std::string name = fmt::format("s{}-{}", ::getpid(), ms + attempt);
    final_dir = folder + "/" + name;
    // Built under a hidden name that scans skip, and renamed only once locked.
    std::string hidden = folder + "/." + name;
    struct stat st {};
    if (::lstat(final_dir.c_str(), &st) == 0) continue;
    if (::mkdir(hidden.c_str(), 0700) != 0) {
      if (errno == EEXIST) continue;
      return core::fail(fmt::format("{}: {}", hidden, system_error_text(errno)));
    }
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

void release_recovery_lock(RecoveryStore store) {
  std::string dir = store.instance_dir_;
  { RecoveryStore gone = std::move(store); }
  remove_folder(dir);
}

std::vector<RecoveredDocument> read_instance_records(const std::string& instance_dir) {
  std::vector<RecoveredDocument> records;
  std::error_code ec;
  fs::directory_iterator it(instance_dir, ec);
  if (ec) return records;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    std::string entry = it->path().filename().string();
    if (extension_of(entry) != "json") continue;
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
    if (file == nullptr || file->empty() || *file == "." || *file == ".." ||
        file->find_first_of("\\/:") != std::string::npos)
      continue;
    std::string copy = instance_dir + "/" + *file;
    struct stat st {};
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
  return records;
}

std::vector<RecoveredDocument> RecoveryStore::scan_recovered_documents() {
  std::vector<RecoveredDocument> result;
  std::error_code ec;
  fs::directory_iterator it(folder_, ec);
  if (ec) return result;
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
    if (!held_instances_.count(path)) {
      int fd = open_locked(path + "/lock", false);
      if (fd < 0) continue;  // its owner still runs, or another instance claimed it
      held_instances_[path] = fd;
    }
    std::vector<RecoveredDocument> records = read_instance_records(path);
    if (records.empty()) {
      ::close(held_instances_[path]);
      held_instances_.erase(path);
      remove_folder(path);
      continue;
    }
    for (auto& r : records) result.push_back(std::move(r));
  }
  std::stable_sort(result.begin(), result.end(),
                   [](const auto& a, const auto& b) { return a.time > b.time; });
  return result;
}

void RecoveryStore::delete_recovered_document(const RecoveredDocument& record) {
  ::unlink(record.file.c_str());
  ::unlink(record.meta.c_str());
  std::string folder = fs::path(record.meta).parent_path().string();
  if (folder.empty()) return;
  if (!read_instance_records(folder).empty()) return;
  if (auto held = held_instances_.find(folder); held != held_instances_.end()) {
    ::close(held->second);
    held_instances_.erase(held);
  }
  // Only a dead instance's folder goes; never our own.
  if (folder != instance_dir_) remove_folder(folder);
}

bool RecoveryStore::recovery_tick_due() {
  if (!interval_) return false;
  std::chrono::nanoseconds now = clock_();
  std::chrono::nanoseconds elapsed = now > last_tick_ ? now - last_tick_ : std::chrono::nanoseconds(0);
  if (elapsed < *interval_) return false;
  last_tick_ = now;
  return true;
}

std::optional<uint64_t> RecoveryStore::begin_copy(const std::string& key, uint64_t version) {
  CopyState& state = docs_[key];
  if (state.has_copy && state.copy_version == version) return std::nullopt;
  for (const RecoveryJob& job : jobs_)
    if (job.key == key) return std::nullopt;
  return state.generation;
}

std::vector<std::string> RecoveryStore::poll_recovery_jobs() {
  std::vector<std::string> failures;
  for (size_t i = 0; i < jobs_.size();) {
    CopyResult result;
    CopyReceiver::State state = jobs_[i].receiver.try_receive(result);
    if (state == CopyReceiver::State::Waiting) {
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
    auto doc = docs_.find(job.key);
    if (doc == docs_.end() || doc->second.generation != job.generation) continue;
    std::string stem = sanitize_file_stem(job.key);
    std::string copy_name = fmt::format("{}.{}", stem, sanitize_file_stem(job.ext));
    // Flushed to disk before the rename, so a power cut leaves the old copy or the new, never an empty one.
    auto written = engine::write_file_atomic(instance_dir_ + "/" + copy_name, result.bytes);
    if (!written.ok()) {
      failures.push_back(written.error().message);
      continue;
    }
    std::string meta = write_flat_json_object({{"name", job.name},
                                               {"original", job.original.value_or("untitled")},
                                               {"time", unix_seconds()},
                                               {"appVersion", app_version_},
                                               {"file", copy_name}});
    auto meta_written = engine::write_file_atomic(fmt::format("{}/{}.json", instance_dir_, stem), meta);
    if (!meta_written.ok()) {
      failures.push_back(meta_written.error().message);
      continue;
    }
    doc->second.has_copy = true;
    doc->second.copy_version = job.version;
  }
  return failures;
}

void RecoveryStore::prune_recovery_documents(const std::vector<std::string>& keep) {
  std::vector<std::string> gone;
  for (const auto& [key, state] : docs_)
    if (std::find(keep.begin(), keep.end(), key) == keep.end()) gone.push_back(key);
  for (const std::string& key : gone) {
    discard_document_copies(key);
    docs_.erase(key);
  }
}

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
    if (file_stem(it->path().filename().string()) == stem) doomed.push_back(it->path());
  }
  for (const fs::path& p : doomed) fs::remove(p, ec);
}

std::string file_extension(const RecoveredDocument& record) {
  return std::string(extension_of(fs::path(record.file).filename().string()));
}

core::Result<std::string> read_recovered_copy(const RecoveredDocument& record) {
  auto bytes = read_whole_file(record.file);
  if (!bytes) return core::fail(fmt::format("{}: cannot be read", record.file));
  return *bytes;
}

}  // namespace desktop
