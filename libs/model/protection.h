#pragma once

// Protection of sheets, editable ranges and the workbook structure. The
// password itself is never kept: only a hash, either the 16-bit legacy
// verifier older workbooks carry or an iterated, salted SHA-2 hash.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/cell_ref.h"
#include "core/result.h"

namespace model {

struct PasswordHash {
  struct Legacy {
    uint16_t hash = 0;
    friend bool operator==(const Legacy&, const Legacy&) = default;
  };
  struct Iterated {
    std::string algorithm;  // "SHA-512", as stored
    std::string hash;       // base64 of the digest
    std::string salt;       // base64 of the salt bytes
    uint32_t spin_count = 0;
    friend bool operator==(const Iterated&, const Iterated&) = default;
  };

  std::variant<Legacy, Iterated> form;

  const Legacy* legacy() const { return std::get_if<Legacy>(&form); }
  const Iterated* iterated() const { return std::get_if<Iterated>(&form); }
  friend bool operator==(const PasswordHash&, const PasswordHash&) = default;
};

struct SheetProtection {
  std::optional<PasswordHash> password;
  // An older numeric form of the hash, compared when `password` is none.
  std::optional<uint64_t> password_hash;
  // What stays permitted while the sheet is protected.
  bool select_locked = false;
  bool select_unlocked = false;
  bool format_cells = false;
  bool format_columns = false;
  bool format_rows = false;
  bool insert_columns = false;
  bool insert_rows = false;
  bool delete_columns = false;
  bool delete_rows = false;
  bool sort = false;
  bool autofilter = false;
  bool insert_hyperlinks = false;
  bool pivot_tables = false;
  bool edit_objects = false;
  bool edit_scenarios = false;

  friend bool operator==(const SheetProtection&, const SheetProtection&) = default;
};

// A range that may be edited on a protected sheet.
struct EditRange {
  std::string title;
  std::vector<core::RangeRef> ranges;
  std::optional<PasswordHash> password;
  std::optional<std::string> security_descriptor;  // carried unchanged from the file

  friend bool operator==(const EditRange&, const EditRange&) = default;
};

// Whether some range of `range` holds the cell (both ends inclusive).
bool edit_range_contains(const EditRange& range, uint32_t row, uint32_t col);

// ---- Password hashes ----------------------------------------------------------

enum class HashDigest : uint8_t { Sha256, Sha384, Sha512 };

inline constexpr uint32_t kNewHashSpinCount = 100000;
// Verification refuses larger spin counts, bounding the time a hostile or
// damaged file can cost.
inline constexpr uint32_t kMaxSpinCount = 10000000;
inline constexpr size_t kPasswordSaltSize = 16;

// The ECMA-376 legacy verifier over the UTF-16 code units of the password.
uint16_t legacy_password_hash(std::string_view password);

// The ECMA-376 iterated hash: digest(salt + UTF-16LE password), then
// spin_count rounds of digest(H + 32-bit little-endian round number).
std::vector<uint8_t> iterated_password_hash(HashDigest digest, std::string_view password,
                                            std::span<const uint8_t> salt, uint32_t spin_count);

// Match or not; fails with a message when the stored hash cannot be used.
core::Result<bool> verify_protection_password(const PasswordHash& stored, std::string_view password);

// An Iterated SHA-512 hash with spin count 100000 over the given salt.
PasswordHash new_password_hash(std::string_view password, std::span<const uint8_t> salt);

// A fresh salt from the operating system's cryptographic random source.
// Salts must never be derived from names, counters or clocks: predictable
// salts let one precomputed table serve every protected file.
core::Result<std::vector<uint8_t>> new_password_salt();

}  // namespace model
