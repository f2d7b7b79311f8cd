#pragma once

// An archive entry inflated while it is read: a window of it at a time, in
// the reader's own thread (by ISA-L, which streams as fast as libdeflate
// inflates whole), into a buffer that keeps only what the reader
// has not passed yet. What the reader passes is dropped at points it
// chooses (the rest moves to the buffer's start), so a large part never
// sits in memory whole and the buffer's memory is used again and again.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "package/xlsx_error.h"
#include "package/zip/zip_reader.h"

struct inflate_state;

namespace package {

class ZipEntryStream {
 public:
  // Starts reading entry `index` of `zip` (which must outlive the stream),
  // at most `limit` bytes plus one, as ZipReader::read would.
  static XlsxResult<std::unique_ptr<ZipEntryStream>> open(const ZipReader& zip, size_t index, uint64_t limit);
  ~ZipEntryStream();
  ZipEntryStream(const ZipEntryStream&) = delete;
  ZipEntryStream& operator=(const ZipEntryStream&) = delete;

  // The bytes held, from the first one not dropped: at least `size` of them
  // when the entry holds that many (inflating them now); fewer only at the
  // entry's end or on a fault. Growing never moves the bytes.
  std::string_view wait_for(size_t size);
  // Drops the first `count` bytes held; the rest moves, so views into the
  // held bytes die. Returns what is held then.
  std::string_view drop(size_t count);
  // Reads what is left, then the entry's verdict: the byte count (past
  // `limit` when the entry holds more), or the fault of a damaged stream or
  // a wrong checksum (as the inflater words it; ZipReader::read has the
  // words the reader reports).
  XlsxResult<uint64_t> finish();
  // Lets the entry run to `limit` bytes (plus one) instead, for a reader
  // whose allowance grows with what it has read; a lower limit is ignored.
  // Inflating stops at the limit, and goes on from there once it is raised.
  void raise_limit(uint64_t limit);
  // An entry that inflates past its declared size lied about it: what it
  // truly holds is then counted, without keeping it, before anything more
  // is inflated, and past `bound` bytes it is refused there, as the same
  // entry declaring its true size would have been before it was read. Below
  // it the entry goes on as if it had declared its true size.
  void refuse_lies_past(uint64_t bound) { lie_bound_ = bound; }
  // True once the entry was found to lie about its size past the bound:
  // inflating stopped, and the entry is refused.
  bool refused_past_declared() const { return refused_past_declared_; }

 private:
  ZipEntryStream() = default;
  bool inflate_more(size_t target);
  // Counts what the entry truly holds, once it gave more than it declared.
  void measure_true_size();

  // Stored entries: the archive's bytes. Deflated ones: a reserved buffer
  // of `capacity_` bytes, touched only as far as the window reaches.
  const char* stored_ = nullptr;
  uint64_t stored_size_ = 0;  // of a stored entry's bytes, from `stored_` at the start
  char* buffer_ = nullptr;
  size_t capacity_ = 0;
  uint64_t limit_ = 0;
  size_t held_ = 0;       // bytes held, from `buffer_` (or `stored_`)
  uint64_t dropped_ = 0;  // bytes dropped before them
  bool done_ = false;
  std::string fault_;
  uint32_t crc_ = 0;  // of the bytes inflated so far
  uint32_t want_crc_ = 0;
  const char* data_ = nullptr;  // the entry's deflated bytes
  const char* in_ = nullptr;
  uint64_t in_size_ = 0;
  uint64_t in_left_ = 0;
  uint64_t declared_ = 0;  // the size the archive declares, its true size once measured
  bool measured_ = false;
  uint64_t lie_bound_ = UINT64_MAX;
  bool refused_past_declared_ = false;
  std::unique_ptr<inflate_state> state_;
};

}  // namespace package
