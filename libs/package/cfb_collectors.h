#pragma once

// Gathering steps of the compound-file reader and of the password handling
// of encrypted packages: little-endian words from header bytes,
// directory-entry name units, and text as UTF-16LE bytes.

#include <cstdint>
#include <string_view>
#include <vector>

namespace package {

// Each character as UTF-16 code units (surrogate pairs above U+FFFF), low
// byte first. Malformed UTF-8 counts as U+FFFD.
std::vector<uint8_t> utf16le_bytes(std::string_view text);

// The header's DIFAT slots in [first, end) (slot i at byte 76 + 4 × i, inside
// the header) that hold a regular sector number; the free, end-of-chain, FAT
// and DIFAT markers (0xFFFFFFFA and up) are dropped.
std::vector<uint32_t> cfb_header_difat(std::string_view header, uint64_t first, uint64_t end);

// The 16-bit little-endian units of a directory entry for each unit index in
// [first, end) within the entry's 128-byte name field and inside `entry`.
std::vector<uint16_t> cfb_entry_name(std::string_view entry, uint64_t first, uint64_t end);

}  // namespace package
