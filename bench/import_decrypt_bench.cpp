// Password-encrypted packages: 100,000 rounds of the SHA-512 password
// derivation, and the decryption of a 100 MB package (AES-256, SHA-512,
// the package made here with a spin count of 1,000).

#include <benchmark/benchmark.h>

#include <openssl/evp.h>

#include <cstring>
#include <string>

#include "import/crypt/crypto_primitives.h"
#include "import/crypt/package_decrypt.h"
#include "import/tests/cfb_writer.h"

namespace {

using imports::HashAlgorithm;

// The key must be 32 bytes and the iv 16, since the cipher reads those lengths from bare pointers.
// Padding is off, so the output is as long as the input and plain must be a multiple of 16 bytes;
// whole blocks all come out of the update call.
std::string cbc_encrypt(std::string_view key, std::string_view iv, std::string_view plain) {
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  EVP_EncryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, reinterpret_cast<const unsigned char*>(key.data()),
                     reinterpret_cast<const unsigned char*>(iv.data()));
  EVP_CIPHER_CTX_set_padding(ctx, 0);
  std::string out(plain.size(), '\0');
  int written = 0;
  EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &written,
                    reinterpret_cast<const unsigned char*>(plain.data()), int(plain.size()));
  EVP_CIPHER_CTX_free(ctx);
  return out;
}

std::string base64(std::string_view bytes) {
  // EVP_EncodeBlock also writes a terminating NUL, hence the extra byte. A 16-byte salt reserves
  // 25 bytes, and the resize keeps the 24 characters.
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()));
  out.resize(size_t(n));
  return out;
}

// Lowest byte first whatever the host order: 1000 becomes E8 03 00 00.
std::string le32(uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }

// The password never encrypts the data directly: its hash gives keys that wrap the verifier, the
// verifier's hash and package_key, and package_key encrypts the segments. Salts and keys are
// fixed, so the same input gives the same file.
std::string encrypted_file(const std::string& plain, std::string_view password) {
  const std::string pk_salt(16, '\x11'), kd_salt(16, '\x22'), package_key(32, '\x33'), verifier(16, '\x44');
  constexpr uint32_t kSpin = 1000;
  const imports::SecretBytes h =
      imports::derive_password_hash(HashAlgorithm::Sha512, password, pk_salt, kSpin);
  // Hashing h with a different block constant gives each wrapped value its own key. The 64-byte
  // digest is fitted to the 32 bytes AES-256 takes; the iv is the password salt each time.
  auto block_encrypt = [&](std::string_view block, std::string_view value) {
    imports::SecretBytes key = imports::hash_digest(HashAlgorithm::Sha512, {h.view(), block});
    imports::fit_to_length(key, 32);
    return cbc_encrypt(key.view(), pk_salt, value);
  };
  const imports::SecretBytes verifier_hash = imports::hash_digest(HashAlgorithm::Sha512, {verifier});
  const std::string input = block_encrypt(std::string_view("\xFE\xA7\xD2\x76\x3B\x4B\x9E\x79", 8), verifier);
  const std::string value =
      block_encrypt(std::string_view("\xD7\xAA\x0F\x6D\x30\x61\x34\x4E", 8), verifier_hash.view());
  const std::string key_value =
      block_encrypt(std::string_view("\x14\x6E\x0B\xE7\xAB\xAC\xD0\xD6", 8), package_key);
  const std::string attrs = "blockSize=\"16\" keyBits=\"256\" hashAlgorithm=\"SHA512\" ";
  // kd_salt belongs to keyData and pk_salt to encryptedKey; swapping them would break the
  // derivation on reading. The spin count is written from the constant used for h, so the two
  // cannot drift apart.
  const std::string xml = "<?xml version=\"1.0\"?><encryption><keyData " + attrs + "saltValue=\"" +
                          base64(kd_salt) +
                          "\"/><keyEncryptors><keyEncryptor "
                          "uri=\"http://schemas.microsoft.com/office/2006/keyEncryptor/password\">"
                          "<encryptedKey " +
                          attrs + "spinCount=\"" + std::to_string(kSpin) + "\" saltValue=\"" +
                          base64(pk_salt) + "\" encryptedVerifierHashInput=\"" + base64(input) +
                          "\" encryptedVerifierHashValue=\"" + base64(value) + "\" encryptedKeyValue=\"" +
                          base64(key_value) + "\"/></keyEncryptor></keyEncryptors></encryption>";
  // The explicit length keeps the zero bytes; built from the bare literal, the string would end
  // after its first byte.
  const std::string info = std::string("\x04\0\x04\0\x40\0\0\0", 8) + xml;

  // The plain size takes the first eight bytes unencrypted, and the encrypted segments follow it.
  std::string package(8, '\0');
  const uint64_t size = plain.size();
  std::memcpy(package.data(), &size, 8);
  // Each 4096-byte segment is encrypted on its own, with an iv hashed from the salt and the
  // segment number, so order matters. 100 MiB makes 25,600 segments.
  for (size_t at = 0, segment = 0; at < plain.size(); at += 4096, ++segment) {
    imports::SecretBytes iv = imports::hash_digest(HashAlgorithm::Sha512, {kd_salt, le32(uint32_t(segment))});
    imports::fit_to_length(iv, 16);
    package += cbc_encrypt(package_key, iv.view(), std::string_view(plain).substr(at, 4096));
  }
  return imports::testing::write_cfb({{"EncryptionInfo", info}, {"EncryptedPackage", package}}, 4096, 12)
      .bytes;
}

void BM_Sha512PasswordDerivation(benchmark::State& state) {
  for (auto _ : state) {
    imports::SecretBytes h =
        imports::derive_password_hash(HashAlgorithm::Sha512, "Password1234_", "0123456789abcdef", 100'000);
    benchmark::DoNotOptimize(h.data());
  }
}
BENCHMARK(BM_Sha512PasswordDerivation)->Unit(benchmark::kMillisecond);

void BM_Decrypt100MBPackage(benchmark::State& state) {
  std::string plain(100u << 20, '\0');
  // i * 31 repeats identically in every segment, so i / 4096 is added to tell neighbours apart:
  // byte 0 is 0 and byte 4096 is 1. Swapped neighbours would then fail the comparison.
  for (size_t i = 0; i < plain.size(); ++i) plain[i] = char(i * 31 + i / 4096);
  const std::string file = encrypted_file(plain, "pw");
  // One untimed decryption proves the file and the reader agree; a failure skips the benchmark
  // instead of timing an error path.
  imports::DecryptResult<std::string> check = imports::decrypt_package(file, "pw");
  if (!check || *check != plain) state.SkipWithError("the package did not decrypt to its plain text");
  for (auto _ : state) {
    // Each iteration starts from the password, so the 1,000 derivation rounds are part of the
    // measured time.
    imports::DecryptResult<std::string> out = imports::decrypt_package(file, "pw");
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(plain.size()));
}
BENCHMARK(BM_Decrypt100MBPackage)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
