#pragma once

// Password-encrypted OOXML packages: a compound file with an
// "EncryptionInfo" and an "EncryptedPackage" stream. Inspecting reads the
// description alone, so that the caller knows whether to ask for a
// password; decrypting returns the plain package bytes.

#include <string>
#include <string_view>

#include "import/crypt/decrypt_error.h"

namespace imports {

struct EncryptionStreams {
  std::string info;
  std::string package;
};

DecryptResult<EncryptionStreams> read_encryption_streams(std::string_view file);

// Success when the streams and the description read in full.
DecryptResult<bool> inspect_encrypted_package(std::string_view file);

// Exactly the package's stated size. The password and every key derived
// from it are wiped before returning.
DecryptResult<std::string> decrypt_package(std::string_view file, std::string_view password);

}  // namespace imports
