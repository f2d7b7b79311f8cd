#pragma once

// What the "EncryptionInfo" stream of an encrypted package says: the
// Standard form (a fixed binary header) or the Agile form (an XML
// description of the keys).

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "import/crypt/crypto_primitives.h"
#include "import/crypt/decrypt_error.h"
#include "package/xml/xml_element.h"

namespace imports {

struct StandardEncryption {
  std::string salt;                     // 16 bytes
  std::string encrypted_verifier;       // 16 bytes
  std::string encrypted_verifier_hash;  // 32 bytes
  uint32_t key_bytes = 16;              // 16, 24 or 32
};

struct KeyData {
  std::string salt;  // 1 to 64 bytes
  uint32_t key_bytes = 16;
  HashAlgorithm hash = HashAlgorithm::Sha1;
};

inline constexpr uint32_t kMaxSpinCount = 10'000'000;

struct AgileEncryption {
  KeyData key_data;
  KeyData password_key;
  uint32_t spin_count = 0;
  std::string encrypted_verifier_hash_input;
  std::string encrypted_verifier_hash_value;
  std::string encrypted_key_value;
};

using EncryptionDescription = std::variant<StandardEncryption, AgileEncryption>;

enum class EncryptionForm : uint8_t { Standard, Agile };
struct EncryptionVersion {
  EncryptionForm form;
  std::string_view rest;  // the bytes after the version (and, for Agile, the reserved word)
};

DecryptResult<EncryptionVersion> parse_encryption_version(std::string_view info);
// `stream` is the whole "EncryptionInfo" stream.
DecryptResult<StandardEncryption> parse_standard_encryption(std::string_view stream);
DecryptResult<AgileEncryption> parse_agile_encryption(std::string_view xml);
DecryptResult<KeyData> parse_key_data(const package::XmlElement& element);
DecryptResult<std::string> decode_base64_attr(std::string_view value);

DecryptResult<EncryptionDescription> parse_encryption_info(std::string_view info);

}  // namespace imports
