#include "package/zip/zip_entry_stream.h"

#include <isa-l/igzip_lib.h>
#include <libdeflate.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace package {

namespace {

constexpr size_t kStep = size_t(256) << 10;  // inflated at least at a time
// The least address space a window reserves, so that a limit raised later
// still finds room for what a reader holds at once.
constexpr uint64_t kLeastReserve = uint64_t(64) << 20;

size_t page_size() {
  static const size_t size = size_t(sysconf(_SC_PAGESIZE));
  return size;
}

size_t reserved_size(size_t capacity) {
  const size_t page = page_size();
  return std::max((capacity + page - 1) / page * page, page);
}

}  // namespace

XlsxResult<std::unique_ptr<ZipEntryStream>> ZipEntryStream::open(const ZipReader& zip, size_t index,
                                                                 uint64_t limit) {
  auto data = zip.stored_data(index);
  if (!data) return std::move(data).error();
  const ZipEntry& entry = zip.entries()[index];
  std::unique_ptr<ZipEntryStream> stream(new ZipEntryStream());
  stream->limit_ = limit;
  stream->want_crc_ = entry.crc32;
  if (entry.method == 0) {
    // Stored: the archive's bytes are the entry's; the checksum is taken
    // once they are all allowed.
    stream->stored_ = data->data();
    stream->stored_size_ = data->size();
    stream->held_ = size_t(std::min<uint64_t>(data->size(), limit + 1));
    stream->done_ = true;
    return stream;
  }
  // Address space for the whole entry: a window that grows while a reader
  // holds on to its start never moves. Only the pages the window reaches
  // are ever touched.
  stream->capacity_ = size_t(std::min<uint64_t>(std::max(limit + 1, kLeastReserve), uint64_t(SIZE_MAX) / 2));
  void* at = mmap(nullptr, reserved_size(stream->capacity_), PROT_READ | PROT_WRITE,
                  MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (at == MAP_FAILED) return XlsxError::zip("i/o error");
  stream->buffer_ = static_cast<char*>(at);
  stream->state_ = std::make_unique<inflate_state>();
  isal_inflate_init(stream->state_.get());
  stream->state_->crc_flag = ISAL_DEFLATE;
  stream->data_ = data->data();
  stream->in_ = data->data();
  stream->in_size_ = data->size();
  stream->lie_bound_ = limit;
  stream->in_left_ = data->size();
  stream->declared_ = entry.uncompressed_size;
  return stream;
}

ZipEntryStream::~ZipEntryStream() {
  if (buffer_) munmap(buffer_, reserved_size(capacity_));
}

// The output goes straight into the window, and the checksum is taken on
// the way.
bool ZipEntryStream::inflate_more(size_t target) {
  inflate_state& z = *state_;
  const uint64_t want = limit_ + 1;  // one byte more than allowed shows an overrun
  while (!done_ && held_ < target && held_ < capacity_ && dropped_ + held_ < want) {
    if (!measured_ && dropped_ + held_ > declared_) {
      measure_true_size();
      if (refused_past_declared_) break;
    }
    if (z.avail_in == 0 && in_left_ > 0) {
      const uint32_t take = uint32_t(std::min<uint64_t>(in_left_, 1u << 30));
      z.next_in = reinterpret_cast<uint8_t*>(const_cast<char*>(in_));
      z.avail_in = take;
      in_ += take;
      in_left_ -= take;
    }
    const uint64_t produced = dropped_ + held_;
    // Not past the declared size without a look, so that a lie is caught
    // before the window fills.
    const uint64_t step = measured_ ? UINT64_MAX : declared_ - produced + 1;
    const size_t room =
        size_t(std::min<uint64_t>({target - held_, want - produced, capacity_ - held_, step}));
    z.next_out = reinterpret_cast<uint8_t*>(buffer_ + held_);
    z.avail_out = uint32_t(std::min<size_t>(room, 1u << 30));
    const uint32_t asked = z.avail_out;
    const uint32_t offered = z.avail_in;
    const int rc = isal_inflate(&z);
    const size_t got = asked - z.avail_out;
    crc_ = uint32_t(libdeflate_crc32(crc_, buffer_ + held_, got));
    held_ += got;
    if (dropped_ + held_ >= want) {
      // Past the limit: the size says so unless the limit is raised.
    } else if (z.block_state == ISAL_BLOCK_FINISH) {
      done_ = true;
#ifndef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
      if (crc_ != want_crc_) fault_ = "Invalid checksum";
#endif
    } else if (rc < 0) {
      done_ = true;
      fault_ = "invalid deflate stream";
    } else if (got == 0 && z.avail_in == 0 && in_left_ == 0) {
      done_ = true;
      fault_ = "unexpected end of compressed data";
    } else if (got == 0 && z.avail_in == offered) {
      done_ = true;  // no progress at all
      fault_ = "invalid deflate stream";
    }
  }
  return held_ >= target;
}

void ZipEntryStream::measure_true_size() {
  measured_ = true;
  declared_ = count_inflated(std::string_view(data_, size_t(in_size_)), lie_bound_);
  if (declared_ <= lie_bound_) return;
  done_ = true;
  refused_past_declared_ = true;
}

std::string_view ZipEntryStream::wait_for(size_t size) {
  if (held_ < size && !done_) inflate_more(std::max(size, held_ + kStep));
  return {stored_ ? stored_ : buffer_, held_};
}

std::string_view ZipEntryStream::drop(size_t count) {
  count = std::min(count, held_);
  if (stored_) {
    stored_ += count;
  } else if (count > 0) {
    std::memmove(buffer_, buffer_ + count, held_ - count);
  }
  held_ -= count;
  dropped_ += count;
  return {stored_ ? stored_ : buffer_, held_};
}

XlsxResult<uint64_t> ZipEntryStream::finish() {
  while (!done_ && dropped_ + held_ <= limit_) {
    drop(held_);
    inflate_more(kStep);
  }
  const uint64_t total = dropped_ + held_;
#ifndef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
  if (stored_ && total <= limit_ && fault_.empty() &&
      uint32_t(libdeflate_crc32(0, stored_ - dropped_, stored_size_)) != want_crc_)
    fault_ = "Invalid checksum";
#endif
  if (!fault_.empty()) return XlsxError::zip(fault_);
  return total;
}

void ZipEntryStream::raise_limit(uint64_t limit) {
  if (limit <= limit_) return;
  limit_ = limit;
  if (stored_) held_ = size_t(std::min<uint64_t>(stored_size_, limit + 1) - dropped_);
}

}  // namespace package
