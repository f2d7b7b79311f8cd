#pragma once

// A read-only, strict reader of compound files (the container of legacy
// binary workbooks and of password-encrypted packages) held in memory.
// Every sector reference is checked against the input, every chain against
// loops; a damaged file gives a message, never garbage.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace imports {

inline constexpr uint32_t kCfbEndOfChain = 0xFFFFFFFE;
inline constexpr uint32_t kCfbNoStream = 0xFFFFFFFF;
inline constexpr uint32_t kCfbFirstMarker = 0xFFFFFFFA;
inline constexpr uint64_t kCfbStreamCap = 1'073'741'824;

struct CfbEntry {
  std::string name;  // UTF-8
  uint64_t size = 0;
  uint32_t left = kCfbNoStream;
  uint32_t right = kCfbNoStream;
  uint32_t child = kCfbNoStream;
  uint32_t start = kCfbEndOfChain;
  uint8_t kind = 0;  // 1 storage, 2 stream, 5 root
};

// Refers to the input bytes, which must outlive it.
struct CompoundFile {
  std::string_view bytes;
  uint32_t sector_size = 512;
  uint64_t mini_cutoff = 4096;
  std::vector<uint32_t> fat;
  std::vector<uint32_t> mini_fat;
  std::vector<CfbEntry> directory;  // entry 0 is the root
};

core::Result<CompoundFile> open_cfb(std::string_view bytes);

// A stream among the root storage's children, its name compared with ASCII
// letters folded; storages are not entered.
core::Result<std::optional<CfbEntry>> find_cfb_entry(const CompoundFile& file, std::string_view name);
bool has_cfb_stream(const CompoundFile& file, std::string_view name);

// Whether a regular stream whose chain ends before its declared size is an
// error (the default) or read as far as the chain goes.
enum class ShortChain : uint8_t { Refuse, Accept };

// Exactly the stream's bytes, or none when there is no such stream.
core::Result<std::optional<std::string>> read_cfb_stream(const CompoundFile& file, std::string_view name,
                                                         ShortChain short_chain = ShortChain::Refuse);

// The bytes of a chain of regular sectors, stopping once `limit` bytes (or
// 1 GiB) are gathered; the result may run past the limit within a sector.
core::Result<std::string> read_sector_chain(const CompoundFile& file, uint32_t start, uint64_t limit);
// The same over the mini FAT, with mini sector n at byte 64 × n of `mini_stream`.
core::Result<std::string> read_mini_chain(const CompoundFile& file, std::string_view mini_stream,
                                          uint32_t start, uint64_t limit);

}  // namespace imports
