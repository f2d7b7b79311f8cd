#include "engine/protection/protection_password.h"

namespace protection {

core::Result<model::PasswordHash> hash_protection_password(std::string_view password) {
  core::Result<std::vector<uint8_t>> salt = model::new_password_salt();
  if (!salt) return core::fail(salt.error());
  return model::new_password_hash(password, salt.value());
}

uint64_t numeric_password_hash(std::string_view password) {
  constexpr uint64_t kPrime = 0x100000001b3ull;
  uint64_t h = kNumericHashBasis;
  for (unsigned char c : password) {
    h ^= c;
    h *= kPrime;
  }
  return h;
}

std::optional<std::string> check_password(const model::PasswordHash& stored, std::string_view password) {
  core::Result<bool> match = model::verify_protection_password(stored, password);
  if (!match) return match.error();
  if (!match.value()) return std::string(kWrongPasswordMessage);
  return std::nullopt;
}

std::optional<std::string> check_sheet_password(const model::SheetProtection& protection,
                                                std::string_view password) {
  if (protection.password) return check_password(*protection.password, password);
  if (protection.password_hash && numeric_password_hash(password) != *protection.password_hash)
    return std::string(kWrongPasswordMessage);
  return std::nullopt;
}

}  // namespace protection
