// A password-encrypted package: its description is read, and the package
// decrypted with the passwords of the corpus's encrypted files. Any input
// ends in the plain bytes or an error.

#include <cstdint>
#include <string_view>

#include "import/crypt/package_decrypt.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  if (!imports::inspect_encrypted_package(file)) return 0;
  for (const std::string_view password : {"Password1234_", "password"}) {
    auto plain = imports::decrypt_package(file, password);
    if (plain || plain.error().kind != imports::DecryptErrorKind::WrongPassword) break;
  }
  return 0;
}
