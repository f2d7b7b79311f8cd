/*
 * Checks how password-protected Office packages are recognised, described and decrypted. The
 * corpus tests take real files through the whole path: sniff, inspect without a password, decrypt,
 * then sniff and import the result. The others feed hand-built headers, XML, compound files and
 * key material to the separate parsing and crypto steps, so a wrong offset or limit shows up at
 * its own step. Errors pass through describe_error(), which lets the tables tell a wrong password,
 * an unsupported scheme and damaged data apart as strings. Tests that need the corpus skip
 * themselves when it isn't there.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <openssl/evp.h>

#include "import/crypt/crypto_primitives.h"
#include "import/crypt/encryption_info.h"
#include "import/crypt/package_decrypt.h"
#include "import/tests/cfb_writer.h"
#include "import/xlsb/xlsb_workbook.h"
#include "package/package.h"
#include "package/sniff.h"
#include "xlsx/import_xlsx.h"

namespace imports {
namespace {

namespace fs = std::filesystem;

// A file that can't be opened gives an empty string and no error, so the tests check that a path
// exists before relying on its content. Binary mode keeps line-end translation from altering the
// bytes.
std::string read_encrypted(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

const fs::path kCorpus = fs::path(VARNELL_CORPUS_DIR);

// Puts the kind in front of the text so that a table can check both at once. A wrong password
// carries no detail. The switch has no default, which lets a compiler warn when a kind is added,
// and the return after it covers values outside the enum.
std::string describe_error(const DecryptError& e) {
  switch (e.kind) {
    case DecryptErrorKind::WrongPassword:
      return "wrong password";
    case DecryptErrorKind::Unsupported:
      return "unsupported: " + e.text;
    case DecryptErrorKind::Damaged:
      return "damaged: " + e.text;
  }
  return "";
}

// Every OOXML package of the corpus whose password is known decrypts to a
// package the sniffer recognises; a wrong password is told apart.
TEST(PackageDecrypt, CorpusPackagesWithTheirPasswords) {
  struct Case {
    const char* path;
    const char* password;
    package::FileKind kind;
  };
  const Case cases[] = {
      {"calamine/pass_protected.xlsb", "1234", package::FileKind::Xlsb},
      {"calamine/pass_protected.xlsx", "123", package::FileKind::Xlsx},
      {"excelize/encrypted/encryptAES.xlsx", "password", package::FileKind::Xlsx},
      {"excelize/encrypted/encryptSHA1.xlsx", "password", package::FileKind::Xlsx},
      {"excelize/encrypted/encryptSHA512.xlsx", "password", package::FileKind::Xlsx},
      {"msoffcrypto/encrypted/example_password.xlsx", "Password1234_", package::FileKind::Xlsx},
      {"poi/encrypted/58616.xlsx", "VelvetSweatshop", package::FileKind::Xlsx},
      {"poi/encrypted/60320-protected.xlsx", "Test001!!", package::FileKind::Xlsx},
      {"poi/encrypted/extenxls_pwd123.xlsx", "pwd123", package::FileKind::Xlsx},
      {"poi/encrypted/protect.xlsx", "VelvetSweatshop", package::FileKind::Xlsx},
      {"poi/encrypted/protected_passtika.xlsb", "tika", package::FileKind::Xlsb},
      {"poi/encrypted/protected_passtika.xlsx", "tika", package::FileKind::Xlsx},
  };
  size_t seen = 0;
  for (const Case& c : cases) {
    const fs::path path = kCorpus / c.path;
    // Missing files are passed over one by one, so a partial corpus still tests what it has. The
    // test counts as skipped when none was found.
    if (!fs::exists(path)) continue;
    ++seen;
    const std::string file = read_encrypted(path);
    // The encrypted file is a compound file and not a ZIP, so the sniffer can't tell yet whether
    // xlsx or xlsb is inside. That becomes known after decryption, when the plain bytes are
    // sniffed again below.
    EXPECT_EQ(package::sniff_file_format(file), package::FileKind::Encrypted) << c.path;
    // Inspection takes no password: it tells whether the scheme can be handled before a user is
    // asked for one.
    EXPECT_TRUE(inspect_encrypted_package(file)) << c.path;
    DecryptResult<std::string> plain = decrypt_package(file, c.password);
    // ASSERT is needed because the lines below dereference the result.
    ASSERT_TRUE(plain) << c.path << ": " << describe_error(plain.error());
    EXPECT_EQ(package::sniff_file_format(*plain), c.kind) << c.path;
    // Importing the result goes further than sniffing, since the importer has to read the parts
    // inside the package.
    if (c.kind == package::FileKind::Xlsx) {
      auto imported = xlsx::import_xlsx(*plain);
      EXPECT_TRUE(imported) << c.path;
    } else {
      auto imported = import_xlsb(*plain);
      EXPECT_TRUE(imported) << c.path << ": " << imported.error().text;
    }
    // The same file with another password must yield exactly the wrong-password error, not a claim
    // that the file is damaged.
    DecryptResult<std::string> wrong = decrypt_package(file, "not the password");
    ASSERT_FALSE(wrong) << c.path;
    EXPECT_EQ(wrong.error(), DecryptError::wrong_password()) << c.path;
  }
  if (seen == 0) GTEST_SKIP() << "corpus not present";
}

// Compares the decrypted output with known content, which catches a wrong length or stray padding
// that a tolerant ZIP reader might accept.
TEST(PackageDecrypt, ExactBytes) {
  const fs::path example = kCorpus / "msoffcrypto/encrypted/example_password.xlsx";
  if (!fs::exists(example)) GTEST_SKIP() << "corpus not present";
  DecryptResult<std::string> plain = decrypt_package(read_encrypted(example), "Password1234_");
  ASSERT_TRUE(plain);
  // Comparing inside EXPECT_TRUE keeps a failure from printing two whole binary files, as
  // EXPECT_EQ would.
  EXPECT_TRUE(*plain == read_encrypted(kCorpus / "msoffcrypto/decrypted-reference/example.xlsx"));

  DecryptResult<std::string> poi =
      decrypt_package(read_encrypted(kCorpus / "poi/encrypted/58616.xlsx"), "VelvetSweatshop");
  ASSERT_TRUE(poi);
  // No plain copy is compared for this file, so its SHA-256 digest is checked instead. The 32
  // bytes become 44 base64 characters and a terminating zero, which fit the 64-byte buffer.
  unsigned char digest[32];
  EVP_Digest(poi->data(), poi->size(), digest, nullptr, EVP_sha256(), nullptr);
  unsigned char base64[64] = {};
  EVP_EncodeBlock(base64, digest, 32);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(base64)), "L1vDQq2EuMSfU/FBfVQfM2zfOY5Jx9ZyVgIQhXPPVgs=");

  // Its EncryptedPackage stream is declared longer than its sector chain;
  // the package inside is whole all the same.
  DecryptResult<std::string> short_chain =
      decrypt_package(read_encrypted(kCorpus / "poi/encrypted/extenxls_pwd123.xlsx"), "pwd123");
  ASSERT_TRUE(short_chain) << describe_error(short_chain.error());
  // Opening the package and counting its entries shows that the ZIP directory, which sits at the
  // end of the file, survived the short chain.
  auto package = package::open_package(*short_chain);
  ASSERT_TRUE(package);
  EXPECT_EQ(package->entries().size(), 10u);
}

// A scheme that can be read and a password that fits are separate questions: inspection succeeds
// on this file although decryption is refused.
TEST(PackageDecrypt, UnknownPasswordIsWrongButReadable) {
  const fs::path path = kCorpus / "poi/encrypted/protected_sha512.xlsx";
  if (!fs::exists(path)) GTEST_SKIP() << "corpus not present";
  const std::string file = read_encrypted(path);
  EXPECT_TRUE(inspect_encrypted_package(file));
  DecryptResult<std::string> plain = decrypt_package(file, "");
  ASSERT_FALSE(plain);
  EXPECT_EQ(plain.error(), DecryptError::wrong_password());
}

TEST(EncryptionInfo, Versions) {
  struct Case {
    uint16_t major, minor;
    std::string result;
  };
  // The minor number picks the form for the accepted majors: 2 is Standard with major 2, 3 or 4,
  // and 3 is Extensible with major 3 or 4. Agile needs exactly 4.4. Other pairs are reported by
  // number, so 4.5 isn't taken for a newer Agile.
  const Case cases[] = {
      {2, 2, "Standard"},   {3, 2, "Standard"},   {4, 2, "Standard"},    {4, 4, "Agile"},
      {3, 3, "Extensible"}, {4, 3, "Extensible"}, {1, 1, "version 1.1"}, {4, 5, "version 4.5"},
  };
  for (const Case& c : cases) {
    // Eight bytes are enough for the version step: major at offset 0, minor at 2, and four more
    // bytes that stay zero.
    std::string info(8, '\0');
    testing::put16(info, 0, c.major);
    testing::put16(info, 2, c.minor);
    DecryptResult<EncryptionVersion> v = parse_encryption_version(info);
    // Extensible and the unknown versions come back as errors, so their expected strings are the
    // error text itself.
    const std::string got = v ? (v->form == EncryptionForm::Standard ? "Standard" : "Agile") : v.error().text;
    EXPECT_EQ(got, c.result) << c.major << "." << c.minor;
  }
  EXPECT_EQ(parse_encryption_version("\x04").error(), DecryptError::damaged("truncated EncryptionInfo"));
  // The length is passed explicitly because the literal contains zero bytes and would otherwise
  // end at the first one. Both version numbers are present here, but five bytes are still fewer
  // than the eight required.
  EXPECT_EQ(parse_encryption_version(std::string("\x04\0\x04\0\0", 5)).error(),
            DecryptError::damaged("truncated EncryptionInfo"));
}

// A Standard header: version 3.2, then the fields at their offsets.
std::string standard_info(uint32_t flags, uint32_t algorithm, uint32_t hash, uint32_t key_bits,
                          uint32_t salt_size = 16) {
  // Twelve bytes of prefix, a 32-byte header and 84 bytes for the verifier part, 128 in all. The
  // header starts at 12, so the salt size at 12 + 32 = 44 is the first field after it. Bytes not
  // written below stay zero, among them the first eight of the header.
  std::string s(12 + 32 + 84, '\0');
  testing::put16(s, 0, 3);
  testing::put16(s, 2, 2);
  testing::put32(s, 4, flags);
  testing::put32(s, 8, 32);  // header size
  testing::put32(s, 20, algorithm);
  testing::put32(s, 24, hash);
  testing::put32(s, 28, key_bits);
  testing::put32(s, 12 + 32, salt_size);
  return s;
}

TEST(EncryptionInfo, StandardHeader) {
  struct Case {
    const char* name;
    std::string info;
    std::string result;
  };
  // Most rows change one thing about the valid AES-128 header. 0x34 is 0x24 with bit 0x10 added
  // and is refused as external; 0x04 lacks bit 0x20 and is refused as RC4 even though the
  // algorithm id is an AES one. The number after "ok" is the key length in bytes, 128 / 8 = 16.
  // Cutting at 100 bytes leaves the 44 bytes of prefix and header whole and shortens the verifier
  // part. A header size of 19 is too small because the key size field ends 20 bytes into the
  // header.
  const Case cases[] = {
      {"AES-128", standard_info(0x24, 0x660E, 0x8004, 128), "ok 16"},
      {"algorithm 0 with 128 bits", standard_info(0x24, 0, 0, 128), "ok 16"},
      {"AES-256", standard_info(0x24, 0x6610, 0x8004, 256), "ok 32"},
      {"external", standard_info(0x34, 0x660E, 0x8004, 128), "unsupported: external"},
      {"RC4 flags", standard_info(0x04, 0x660E, 0x8004, 128), "unsupported: RC4"},
      {"RC4 cipher", standard_info(0x24, 0x6801, 0x8004, 128), "unsupported: cipher 0x6801"},
      {"AES id with a wrong key size", standard_info(0x24, 0x660F, 0x8004, 128),
       "damaged: AES with a 128-bit key"},
      {"MD5", standard_info(0x24, 0x660E, 0x8003, 128), "unsupported: hash 0x8003"},
      {"salt size", standard_info(0x24, 0x660E, 0x8004, 128, 20),
       "damaged: a Standard salt that isn't 16 bytes"},
      {"truncated", standard_info(0x24, 0x660E, 0x8004, 128).substr(0, 100),
       "damaged: truncated Standard encryption header"},
      {"header size below 20",
       [] {
         std::string s = standard_info(0x24, 0x660E, 0x8004, 128);
         testing::put32(s, 8, 19);
         return s;
       }(),
       "damaged: truncated Standard encryption header"},
  };
  for (const Case& c : cases) {
    DecryptResult<StandardEncryption> r = parse_standard_encryption(c.info);
    EXPECT_EQ(r ? "ok " + std::to_string(r->key_bytes) : describe_error(r.error()), c.result) << c.name;
  }
}

// Both attribute strings are pasted in unescaped, so a case can leave out or spoil any attribute.
// The uri says what kind of key encryptor this is, and changing it alone turns a password entry
// into a certificate one.
std::string agile_xml(std::string key_data_attrs, std::string encrypted_key_attrs,
                      std::string uri = "http://schemas.microsoft.com/office/2006/keyEncryptor/password") {
  return "<?xml version=\"1.0\"?><encryption xmlns=\"http://schemas.microsoft.com/office/2006/encryption\" "
         "xmlns:p=\"http://schemas.microsoft.com/office/2006/keyEncryptor/password\"><keyData " +
         key_data_attrs + "/><keyEncryptors><keyEncryptor uri=\"" + uri + "\"><p:encryptedKey " +
         encrypted_key_attrs + "/></keyEncryptor></keyEncryptors></encryption>";
}

TEST(EncryptionInfo, AgileDescription) {
  // The salt's 24 base64 characters, two of them padding, decode to 16 bytes, which agrees with
  // saltSize.
  const std::string key =
      "saltSize=\"16\" blockSize=\"16\" keyBits=\"256\" hashSize=\"64\" "
      "cipherAlgorithm=\"AES\" cipherChaining=\"ChainingModeCBC\" hashAlgorithm=\"SHA512\" "
      "saltValue=\"AAECAwQFBgcICQoLDA0ODw==\"";
  // The leading space separates these from the attributes they are appended to. The line break
  // inside encryptedKeyValue checks that whitespace within base64 is tolerated.
  const std::string values =
      " encryptedVerifierHashInput=\"AAAA\" encryptedVerifierHashValue=\"AAAA\" "
      "encryptedKeyValue=\"AA\nAA\"";
  // Holds keyData fixed and varies the encryptedKey attributes.
  auto with = [&](std::string attrs) { return agile_xml(key, attrs + values); };
  struct Case {
    const char* name;
    std::string xml;
    std::string result;
  };
  // A spin count of 10000000 is still accepted and 10000001 is not; the limit bounds how much
  // hashing a file can demand. The cases with an empty encryptedKey give keyData just enough
  // attributes to reach the check they are about: "no salt" supplies a valid block size and key
  // size, because a bad one would be reported first. Changing the order of the checks in the
  // parser would therefore change these messages.
  const Case cases[] = {
      {"complete", with(key + " spinCount=\"100000\""), "ok"},
      {"SHA-512 spelled with a dash",
       agile_xml(key,
                 "blockSize=\"16\" keyBits=\"256\" hashAlgorithm=\"SHA-512\" saltValue=\"AQ==\" "
                 "spinCount=\"1\"" +
                     values),
       "ok"},
      {"the largest spin count", with(key + " spinCount=\"10000000\""), "ok"},
      {"one more", with(key + " spinCount=\"10000001\""),
       "damaged: a spin count of 10000001, more than the 10000000 allowed"},
      {"no spin count", with(key), "damaged: no spinCount"},
      {"certificate only",
       agile_xml(key, key + " spinCount=\"1\"" + values,
                 "http://schemas.microsoft.com/office/2006/keyEncryptor/certificate"),
       "unsupported: certificate"},
      {"no keyData", "<encryption><keyEncryptors/></encryption>", "damaged: no keyData"},
      {"RC2", agile_xml("cipherAlgorithm=\"RC2\"", ""), "unsupported: RC2"},
      {"CFB chaining", agile_xml("cipherChaining=\"ChainingModeCFB\"", ""),
       "unsupported: AES ChainingModeCFB"},
      {"block size", agile_xml("blockSize=\"8\"", ""), "damaged: an AES block size that isn't 16"},
      {"key bits", agile_xml("blockSize=\"16\" keyBits=\"64\"", ""), "damaged: AES with keyBits 64"},
      {"MD5", agile_xml("blockSize=\"16\" keyBits=\"128\" hashAlgorithm=\"MD5\"", ""),
       "unsupported: MD5 hash"},
      {"no salt", agile_xml("blockSize=\"16\" keyBits=\"128\"", ""), "damaged: no saltValue"},
      {"a 65-byte salt",
       agile_xml("blockSize=\"16\" keyBits=\"128\" saltValue=\"" + std::string(88, 'A') + "\"", ""),
       "damaged: a salt that isn't 1 to 64 bytes"},
      {"bad base64", agile_xml("blockSize=\"16\" keyBits=\"128\" saltValue=\"AB*C\"", ""),
       "damaged: invalid base64"},
      {"a missing value", agile_xml(key, key + " spinCount=\"1\""), "damaged: no encryptedVerifierHashInput"},
  };
  for (const Case& c : cases) {
    DecryptResult<AgileEncryption> r = parse_agile_encryption(c.xml);
    EXPECT_EQ(r ? "ok" : describe_error(r.error()), c.result) << c.name;
  }
}

TEST(EncryptionInfo, Base64) {
  // Line breaks may fall between groups of four characters and are ignored.
  EXPECT_EQ(decode_base64_attr("aGVs\r\nbG8=").value(), "hello");
  EXPECT_EQ(decode_base64_attr("aGk").value(), "hi");  // leftover bits dropped
  EXPECT_EQ(decode_base64_attr("").value(), "");
  // The dash belongs to the URL-safe base64 alphabet, not to the standard one used here.
  EXPECT_FALSE(decode_base64_attr("a-b"));
}

// The verifier has to be checked before the package stream is looked at. In the opposite order the
// tiny stream would be reported as damage, and a user who mistyped a password would be told that
// the file is broken.
TEST(PackageDecrypt, WrongPasswordComesBeforeADamagedPackage) {
  // A verifier that matches no password, and a package of three bytes.
  std::string info = standard_info(0x24, 0x660E, 0x8004, 128);
  const testing::CfbLayout file =
      testing::write_cfb({{"EncryptionInfo", info}, {"EncryptedPackage", std::string("\x05\0\0", 3)}});
  DecryptResult<std::string> r = decrypt_package(file.bytes, "x");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), DecryptError::wrong_password());
}

TEST(PackageDecrypt, ContainerErrors) {
  EXPECT_EQ(describe_error(decrypt_package("not a compound file", "x").error()),
            "damaged: damaged compound file: missing signature");
  // The one-byte EncryptionInfo would itself count as truncated, so this message shows that the
  // missing stream is noticed before the header is parsed.
  EXPECT_EQ(
      describe_error(inspect_encrypted_package(testing::write_cfb({{"EncryptionInfo", "x"}}).bytes).error()),
      "damaged: no EncryptedPackage stream");
  // A package without EncryptionInfo is taken to be protected by rights management, so it is
  // reported as unsupported and not as damaged.
  EXPECT_EQ(describe_error(
                inspect_encrypted_package(testing::write_cfb({{"EncryptedPackage", "x"}}).bytes).error()),
            "unsupported: rights-management");
}

TEST(CryptoPrimitives, PasswordHashAndFitting) {
  // No iterations: the digest of salt and UTF-16LE password.
  const SecretBytes h0 = derive_password_hash(HashAlgorithm::Sha1, "ab", "s", 0);
  // The pieces are hashed as if joined, salt first. The password is spelled out as UTF-16LE, two
  // bytes per character, with an explicit length of 4 because of the zero bytes.
  const SecretBytes direct =
      hash_digest(HashAlgorithm::Sha1, {std::string_view("s"), std::string_view("a\0b\0", 4)});
  EXPECT_EQ(h0.view(), direct.view());
  // One iteration: digest of iterator 0 and the previous hash.
  const SecretBytes h1 = derive_password_hash(HashAlgorithm::Sha1, "ab", "s", 1);
  // The iterator goes in front of the previous hash as four bytes. Swapping the two would give a
  // different key, and correct passwords would stop working.
  EXPECT_EQ(h1.view(),
            hash_digest(HashAlgorithm::Sha1, {std::string_view("\0\0\0\0", 4), direct.view()}).view());
  // A value that is too short is filled up with bytes of 0x36, here two of them to get from 3 to
  // 5, and one that is too long is cut at the end.
  EXPECT_EQ(fit_to_length("abc", 5), "abc\x36\x36");
  EXPECT_EQ(fit_to_length("abcdef", 2), "ab");
  char block[15] = {};
  // 15 bytes is one short of an AES block, and the call must refuse the input instead of
  // decrypting part of it.
  EXPECT_EQ(aes_ecb_decrypt(std::string(16, 'k'), block, 15).error(),
            DecryptError::damaged("ciphertext isn't whole AES blocks"));
  // A length of zero is a whole number of blocks, so the length check passes and the key size is
  // what gets reported. AES keys are 16, 24 or 32 bytes long.
  EXPECT_EQ(aes_ecb_decrypt(std::string(10, 'k'), block, 0).error(),
            DecryptError::damaged("a 10-byte AES key"));
  // CBC combines the first block with the IV, so the IV has to be 16 bytes; "short" has five.
  EXPECT_EQ(aes_cbc_decrypt(std::string(16, 'k'), "short", block, 0).error(),
            DecryptError::damaged("an IV that isn't one AES block"));
}

}  // namespace
}  // namespace imports
