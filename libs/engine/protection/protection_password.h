#pragma once

// Passwords of sheet, structure and edit-range protection: new hashes and
// the checks of stored ones. No password is ever kept or echoed.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/result.h"
#include "model/protection.h"

namespace protection {

inline constexpr std::string_view kWrongPasswordMessage = "The password you supplied is not correct.";

// The iterated SHA-512 hash (spin count 100,000) over a fresh random salt.
// Fails only when the system's random source does.
core::Result<model::PasswordHash> hash_protection_password(std::string_view password);

// The 64-bit check value of the older numeric form: FNV-1a over the UTF-8
// bytes, started from this program's own basis.
inline constexpr uint64_t kNumericHashBasis = 0x5641524e454c4c31ull;
uint64_t numeric_password_hash(std::string_view password);

// None when `password` opens the protection; else the refusal text (a wrong
// password, or a stored hash that cannot be used).
std::optional<std::string> check_sheet_password(const model::SheetProtection& protection,
                                                std::string_view password);
// The same for one stored hash.
std::optional<std::string> check_password(const model::PasswordHash& stored, std::string_view password);

}  // namespace protection
