#pragma once

// Crash-recovery copies of documents with unsaved changes. Each running
// instance owns a folder under the AutoRecover folder and holds a flock lock
// on its "lock" file for as long as it runs; a later instance that can take
// the lock of a folder knows its owner is gone and offers its documents.
// Copies are encoded by worker threads; the store only writes their bytes,
// flushed and renamed into place, on the interface thread.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/result.h"

namespace desktop {

// What a worker sends: the encoded bytes, or why there are none.
struct CopyResult {
  std::string bytes;
  std::optional<std::string> error;
  // Set instead of bytes when the worker already wrote and flushed the copy
  // and its metadata to files in the instance folder (prepare_copy_files):
  // the frame then only renames them.
  std::optional<std::string> prepared_copy;
  std::optional<std::string> prepared_meta;
};

// What the metadata says about a copy.
struct CopyLabel {
  std::string key;
  std::string name;
  std::string ext;
  std::optional<std::string> original;
  std::string app_version;
};

// Worker side: writes the bytes and the metadata, each flushed, to fresh
// files beside their final names, so that a large copy never costs the
// interface thread more than two renames. The result names the files, or
// carries the error.
CopyResult prepare_copy_files(const std::string& instance_dir, const CopyLabel& label,
                              std::string_view bytes);

struct CopySlot;

// The worker's end of a one-message channel. Dropped unsent, it tells the
// store that the worker stopped.
class CopySender {
 public:
  explicit CopySender(std::shared_ptr<CopySlot> slot) : slot_(std::move(slot)) {}
  CopySender(CopySender&&) noexcept = default;
  CopySender& operator=(CopySender&&) = delete;
  ~CopySender();
  void send(CopyResult result);

 private:
  std::shared_ptr<CopySlot> slot_;
};

class CopyReceiver {
 public:
  enum class State { Waiting, Stopped, Arrived };
  explicit CopyReceiver(std::shared_ptr<CopySlot> slot) : slot_(std::move(slot)) {}
  // Never blocks; on Arrived the result is moved into out.
  State try_receive(CopyResult& out);

 private:
  std::shared_ptr<CopySlot> slot_;
};

std::pair<CopySender, CopyReceiver> make_copy_channel();

struct RecoveryJob {
  CopyReceiver receiver;
  std::string key;
  std::string name;
  std::string ext;
  std::optional<std::string> original;
  uint64_t version = 0;
  uint64_t generation = 0;
};

struct RecoveredDocument {
  std::string name;
  std::string app_version;
  std::string file;  // the copy
  std::string meta;  // its metadata file
  std::optional<std::string> original;
  uint64_t time = 0;
};

// Monotonic time since the store opened.
using RecoveryClock = std::function<std::chrono::nanoseconds()>;

class RecoveryStore {
 public:
  RecoveryStore(const RecoveryStore&) = delete;
  RecoveryStore& operator=(const RecoveryStore&) = delete;
  RecoveryStore(RecoveryStore&&) noexcept;
  RecoveryStore& operator=(RecoveryStore&&) = delete;
  ~RecoveryStore();

  const std::string& folder() const { return folder_; }
  const std::string& instance_dir() const { return instance_dir_; }

  std::vector<RecoveredDocument> scan_recovered_documents();
  void delete_recovered_document(const RecoveredDocument& record);

  void set_interval(std::optional<std::chrono::nanoseconds> interval) { interval_ = interval; }
  bool recovery_tick_due();
  // How long until recovery_tick_due turns true; none while the interval is off.
  std::optional<std::chrono::nanoseconds> until_recovery_tick() const;
  std::optional<uint64_t> begin_copy(const std::string& key, uint64_t version);
  void add_job(RecoveryJob job) { jobs_.push_back(std::move(job)); }
  size_t pending_jobs() const { return jobs_.size(); }
  // Writes the copies of finished jobs; one text per failure.
  std::vector<std::string> poll_recovery_jobs();
  void prune_recovery_documents(const std::vector<std::string>& keep);
  void discard_document_copies(const std::string& key);

 private:
  friend core::Result<RecoveryStore> open_recovery_store(const std::string&, const std::string&,
                                                         RecoveryClock);
  friend void release_recovery_lock(RecoveryStore store);
  RecoveryStore() = default;

  struct CopyState {
    bool has_copy = false;
    uint64_t copy_version = 0;
    uint64_t generation = 0;
  };

  std::string folder_;
  std::string instance_dir_;
  std::string app_version_;
  std::vector<RecoveryJob> jobs_;
  std::chrono::nanoseconds last_tick_{0};
  std::optional<std::chrono::nanoseconds> interval_ = std::chrono::seconds(600);
  std::map<std::string, int> held_instances_;  // dead instance folder → its locked lock file
  RecoveryClock clock_;
  std::map<std::string, CopyState> docs_;
  int lock_fd_ = -1;
};

// Opens this process's instance folder under the AutoRecover folder. The
// folder appears under its final name only once it is locked, so another
// instance's scan can never claim it. A default clock is a steady clock that
// starts now.
core::Result<RecoveryStore> open_recovery_store(const std::string& folder, const std::string& app_version,
                                                RecoveryClock clock = {});
// The AutoRecover folder of the user (see recovery_folder), or an error.
core::Result<RecoveryStore> open_default_recovery_store(const std::string& app_version);
// Closes the locks and deletes this process's instance folder.
void release_recovery_lock(RecoveryStore store);

std::vector<RecoveredDocument> read_instance_records(const std::string& instance_dir);
std::string file_extension(const RecoveredDocument& record);
core::Result<std::string> read_recovered_copy(const RecoveredDocument& record);
std::string sanitize_file_stem(std::string_view text);

}  // namespace desktop
