#pragma once

// One raw deflate stream made of independently compressed chunks, so that
// a large part is compressed on several threads. Each chunk but the last is
// compressed whole, its final block turned into an ordinary one and an
// empty stored block appended (as a sync flush ends a block), which leaves
// it on a byte boundary for the next chunk to follow. The chunks are fixed
// in size, so the bytes depend on the data alone, never on the threads.

#include <cstddef>
#include <string>
#include <string_view>

namespace xlsx {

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

}  // namespace xlsx
