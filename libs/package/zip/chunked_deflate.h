#pragma once

// One raw deflate stream made of independently compressed chunks, so that
// a large part is compressed on several threads. Each chunk but the last is
// compressed whole, its final block turned into an ordinary one and an
// empty stored block appended (as a sync flush ends a block), which leaves
// it on a byte boundary for the next chunk to follow. The chunks are fixed
// in size, so the bytes depend on the data alone, never on the threads.

#include <cstddef>
#include <deque>
#include <future>
#include <optional>
#include <string>
#include <string_view>

#include "package/zip/zip_writer.h"

namespace package {

inline constexpr size_t kDeflateChunkBytes = size_t(1) << 20;

// Appends the stream of `data` at compression `level` to `out`, using up to
// `threads` threads. False when compression failed (out is then as it was).
bool deflate_in_chunks(std::string_view data, int level, std::string& out,
                       size_t chunk_bytes = kDeflateChunkBytes, unsigned threads = 0);

// Where the last block of a complete raw deflate stream starts and where
// the stream's data ends, in bits from the start; none when the stream does
// not decode.
struct DeflateEnds {
  size_t last_block_bit = 0;
  size_t end_bit = 0;
};
bool find_deflate_ends(std::string_view stream, DeflateEnds& ends);

// A part compressed while it is written: the writer hands over its buffer
// now and then, each whole chunk in it is compressed on a thread of its own
// while the writer goes on, and only the text after the last whole chunk
// stays in the buffer. The stored data is byte for byte what a ZipWriter made
// on the same thread gives for the whole part: the chunked stream for a part of two chunks or more;
// a smaller part is left to ZipWriter whole.
class PartDeflater {
 public:
  explicit PartDeflater(size_t chunk_bytes = kDeflateChunkBytes);
  ~PartDeflater();  // waits for the chunks still being compressed
  PartDeflater(const PartDeflater&) = delete;
  PartDeflater& operator=(const PartDeflater&) = delete;

  // Takes the whole chunks at the front of `buffer` while more than one
  // chunk would stay, so that the part is known to take two at least.
  void take(std::string& buffer);
  // The stored data of the part whose text after the chunks taken is
  // `rest`; none when no chunk was taken and `rest` is the whole part, which
  // is then added as it is. Failing compression gives none with `failed`.
  std::optional<StoredZipData> finish(std::string_view rest, bool& failed);

 private:
  void start(std::string chunk, bool last);
  void collect_oldest();

  size_t chunk_bytes_;
  unsigned most_at_once_;
  int level_;  // the level of the thread that made it
  std::deque<std::future<std::optional<std::string>>> running_;
  std::string compressed_;
  uint32_t crc_ = 0;
  uint64_t size_ = 0;
  bool failed_ = false;
};

}  // namespace package
