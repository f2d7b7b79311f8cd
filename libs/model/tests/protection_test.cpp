/*
 * Checks the 16-bit legacy password hash, the salted and iterated digests, and the verification
 * that accepts a stored record of either form. The hash tests compare against fixed values or a
 * small recomputation through rot. The verification tests store a hash, often through the iterated
 * helper, and then try typed passwords against it. A wrong password is a successful result holding
 * false, while a record that can't be used gives an error with a message.
 */
#include "model/protection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/base64.h"
#include "testsupport/testing/thread_cpu_time.h"

namespace protection_test {

using model::PasswordHash;

// Rotates a 15-bit value left by one: bit 14 wraps round to bit 0, and bit 15 is dropped. For
// example, 0x4001 becomes 0x0003.
uint16_t rot(uint16_t x) { return uint16_t(((x << 1) & 0x7FFF) | ((x >> 14) & 1)); }

// Characters are mixed in from last to first, and the length goes in at the end. For "ab",
// rot(0x62) is 0xC4, xor 0x61 gives 0xA5, and rot of that is 0x14A. Xor 2 and 0xCE4B gives 0xCF03.
// With no characters only the constant is left.
TEST(LegacyHash, KnownValues) {
  EXPECT_EQ(model::legacy_password_hash(""), 0xCE4B);
  // One character: rot(u0) ^ 1 ^ 0xCE4B.
  for (char16_t u : {u'a', u'Z', u'0', u'~'})
    EXPECT_EQ(model::legacy_password_hash(std::string(1, char(u))), rot(u) ^ 1 ^ 0xCE4B) << char(u);
  // Two characters: h = rot(u1) ^ u0, result rot(h) ^ 2 ^ 0xCE4B.
  EXPECT_EQ(model::legacy_password_hash("ab"), rot(uint16_t(rot(u'b') ^ u'a')) ^ 2 ^ 0xCE4B);
  // The widely published verifier of "password".
  EXPECT_EQ(model::legacy_password_hash("password"), 0x83AF);
}

TEST(LegacyHash, CountsUtf16CodeUnits) {
  // "é" is one code unit (two UTF-8 bytes); U+1F600 is two (a surrogate pair).
  EXPECT_EQ(model::legacy_password_hash("\u00e9"), rot(0xE9) ^ 1 ^ 0xCE4B);
  uint16_t hi = 0xD83D, lo = 0xDE00;
  // The low surrogate is the last code unit, so it is mixed first. The length that counts is 2,
  // not one character or four UTF-8 bytes.
  uint16_t h = uint16_t(rot(lo) ^ hi);
  EXPECT_EQ(model::legacy_password_hash("\U0001F600"), uint16_t(rot(h) ^ 2 ^ 0xCE4B));
  // A byte that is not UTF-8 counts as one U+FFFD, deterministically.
  EXPECT_EQ(model::legacy_password_hash("\xff"), uint16_t(rot(0xFFFD) ^ 1 ^ 0xCE4B));
  // These three bytes are the UTF-8 form of U+FFFD, so both strings reduce to the same single code
  // unit.
  EXPECT_EQ(model::legacy_password_hash("\xff"), model::legacy_password_hash("\xef\xbf\xbd"));
}

std::vector<uint8_t> bytes(std::string_view s) { return std::vector<uint8_t>(s.begin(), s.end()); }

TEST(IteratedHash, DigestSizesAndSpinZero) {
  // The digest length follows from the algorithm alone: 256, 384 and 512 bits give 32, 48 and 64
  // bytes.
  std::vector<uint8_t> salt = bytes("0123456789abcdef");
  EXPECT_EQ(model::iterated_password_hash(model::HashDigest::Sha256, "pw", salt, 3).size(), 32u);
  EXPECT_EQ(model::iterated_password_hash(model::HashDigest::Sha384, "pw", salt, 3).size(), 48u);
  EXPECT_EQ(model::iterated_password_hash(model::HashDigest::Sha512, "pw", salt, 3).size(), 64u);
  // Spin count 0 is H0 = SHA-512(salt || UTF-16LE password); "pw" is 70 00 77 00,
  // the digest computed independently.
  std::vector<uint8_t> h0 = model::iterated_password_hash(model::HashDigest::Sha512, "pw", salt, 0);
  EXPECT_EQ(model::base64_encode_bytes(h0),
            "mhFmN3SMtIengF4iYH36w9V4on5ghJJXB+uomhRMJ6fgM82ZD4Vcc2OQJbwJ39qwJmWEj8xlovb430N8tyedeA==");
  // A single round already changes the digest, so a spin count of 0 and one of 1 can't be mixed
  // up.
  EXPECT_NE(h0, model::iterated_password_hash(model::HashDigest::Sha512, "pw", salt, 1));
}

// Expected digests computed independently (a scripting language's hashlib),
// covering the UTF-16LE encoding with a surrogate pair and the little-endian
// round counter.
TEST(IteratedHash, KnownAnswers) {
  // The last case has neither password nor salt, so its first digest is taken over empty input
  // before the one round runs.
  struct Case {
    model::HashDigest digest;
    const char* password;
    std::vector<uint8_t> salt;
    uint32_t spin;
    const char* base64;
  } cases[] = {
      {model::HashDigest::Sha512, "P\u00e4ssw\u00f6rd\U0001F600", bytes("saltsaltsaltsalt"), 3,
       "0p5rTnh8lbUsKa44/g0MiJZwAv4WVf7yL2CmtyEkLTOtxQ3YEF+/5xxTL+/CqkB2eODTrSrTsx7k2FQLFBdjGQ=="},
      {model::HashDigest::Sha256, "abc", {0, 1, 2, 3}, 2, "1CAAnWsXocVA3ePEpR8yDf9KJwGtYrgt0UBlY36LuH8="},
      {model::HashDigest::Sha384,
       "",
       {},
       1,
       "XgQEZQiTNXUfCr++67e5RX/lkFpgDUEJ6u+TeM30EY80usgiaclHBpOJB8/8SWBm"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(model::base64_encode_bytes(model::iterated_password_hash(c.digest, c.password, c.salt, c.spin)),
              c.base64)
        << c.password;
    // The same case then goes through verification as a stored record, with the digest turned into
    // its hyphenated name and the salt into Base64. This ties the stored form to the raw digest
    // checked above.
    PasswordHash stored{PasswordHash::Iterated{c.digest == model::HashDigest::Sha256   ? "SHA-256"
                                               : c.digest == model::HashDigest::Sha384 ? "SHA-384"
                                                                                       : "SHA-512",
                                               c.base64, model::base64_encode_bytes(c.salt), c.spin}};
    EXPECT_TRUE(*model::verify_protection_password(stored, c.password)) << c.password;
  }
}

// Builds a stored record for a password. The algorithm name is stored as given and not compared
// with the digest used, so a test can make a record whose name and digest disagree.
PasswordHash iterated(std::string algorithm, std::string password, uint32_t spin,
                      model::HashDigest digest = model::HashDigest::Sha512) {
  std::vector<uint8_t> salt = bytes("saltsaltsaltsalt");
  std::vector<uint8_t> h = model::iterated_password_hash(digest, password, salt, spin);
  return PasswordHash{PasswordHash::Iterated{std::move(algorithm), model::base64_encode_bytes(h),
                                             model::base64_encode_bytes(salt), spin}};
}

TEST(VerifyPassword, NewHashRoundTripIsCaseSensitive) {
  std::vector<uint8_t> salt = bytes("0123456789ABCDEF");
  PasswordHash h = model::new_password_hash("Secret", salt);
  // iterated() gives a pointer to that form of the record, so it is checked for null before the
  // fields are read.
  const PasswordHash::Iterated* it = h.iterated();
  ASSERT_NE(it, nullptr);
  EXPECT_EQ(it->algorithm, "SHA-512");
  EXPECT_EQ(it->spin_count, 100000u);
  EXPECT_EQ(it->salt, model::base64_encode_bytes(salt));
  EXPECT_EQ(model::base64_decode_bytes(it->hash)->size(), 64u);

  // The typed text counts exactly: a different case or a trailing space is no match, and neither
  // is an error.
  struct Case {
    const char* typed;
    bool match;
  } cases[] = {{"Secret", true}, {"secret", false}, {"SECRET", false}, {"Secret ", false}, {"", false}};
  for (const auto& c : cases) {
    core::Result<bool> r = model::verify_protection_password(h, c.typed);
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(*r, c.match) << c.typed;
  }
}

TEST(VerifyPassword, LegacyHashes) {
  PasswordHash h{PasswordHash::Legacy{model::legacy_password_hash("abc")}};
  EXPECT_TRUE(*model::verify_protection_password(h, "abc"));
  EXPECT_FALSE(*model::verify_protection_password(h, "abd"));
  // 0xCE4B is the legacy hash of the empty password, so a record with this value is matched by
  // typing nothing.
  PasswordHash empty{PasswordHash::Legacy{0xCE4B}};
  EXPECT_TRUE(*model::verify_protection_password(empty, ""));
}

TEST(VerifyPassword, AlgorithmNamesNormalised) {
  // Case doesn't matter and "_" stands for "-". Names with no separator or with a space are
  // refused, as the error cases in StoredHashErrors show.
  struct Case {
    const char* algorithm;
    model::HashDigest digest;
  } cases[] = {
      {"SHA-512", model::HashDigest::Sha512}, {"sha-512", model::HashDigest::Sha512},
      {"Sha_512", model::HashDigest::Sha512}, {"SHA-384", model::HashDigest::Sha384},
      {"sha_256", model::HashDigest::Sha256},
  };
  for (const auto& c : cases) {
    PasswordHash h = iterated(c.algorithm, "pw", 10, c.digest);
    core::Result<bool> r = model::verify_protection_password(h, "pw");
    ASSERT_TRUE(r.ok()) << c.algorithm << ": " << r.error();
    EXPECT_TRUE(*r) << c.algorithm;
    EXPECT_FALSE(*model::verify_protection_password(h, "pW")) << c.algorithm;
  }
}

TEST(VerifyPassword, StoredHashErrors) {
  // Valid Base64 of only 16 bytes: it decodes, so a case that uses it fails for the reason under
  // test and not for bad encoding.
  std::string good_b64 = model::base64_encode_bytes(bytes("0123456789abcdef"));
  auto make = [&](std::string algorithm, std::string hash, std::string salt, uint32_t spin) {
    return PasswordHash{PasswordHash::Iterated{std::move(algorithm), std::move(hash), std::move(salt), spin}};
  };
  const std::string damaged = "the stored password hash is damaged";
  // Several cases have more than one fault, which fixes the order of the checks. An empty
  // algorithm name is reported even with a spin count of 20000000. The spin cap comes next and
  // hides the undecodable "!!". Decoding comes before the name, so "SHA512" with a bad salt counts
  // as damaged. The name is reported exactly as stored.
  struct Case {
    PasswordHash stored;
    std::string message;
  } cases[] = {
      {make("", good_b64, good_b64, 1), damaged},
      {make("", "!!", "!!", 20000000), damaged},
      {make("SHA-512", "!!", good_b64, 1), damaged},
      {make("SHA-512", good_b64, "not,base64", 1), damaged},
      {make("SHA512", good_b64, "a-b", 1), damaged},  // the salt is checked before the name
      {make("SHA-512", good_b64, good_b64, 10000001),
       "the password uses a spin count of 10000001, more than the 10000000 allowed"},
      {make("SHA-512", "!!", "!!", 4294967295u),
       "the password uses a spin count of 4294967295, more than the 10000000 allowed"},
      {make("SHA512", good_b64, good_b64, 1), "passwords hashed with SHA512 aren't supported"},
      {make("SHA-1", good_b64, good_b64, 1), "passwords hashed with SHA-1 aren't supported"},
      {make("sha 512", good_b64, good_b64, 1), "passwords hashed with sha 512 aren't supported"},
  };
  for (const auto& c : cases) {
    core::Result<bool> r = model::verify_protection_password(c.stored, "pw");
    ASSERT_FALSE(r.ok()) << c.message;
    EXPECT_EQ(r.error(), c.message);
  }
}

TEST(VerifyPassword, OverCapSpinCountRefusedWithoutHashing) {
  // Built with 0 rounds to be quick; the count is then overwritten in the record, so the digest no
  // longer belongs to it.
  PasswordHash h = iterated("SHA-512", "pw", 0);
  std::get<PasswordHash::Iterated>(h.form).spin_count = UINT32_MAX;
  // Starts as a successful result, so the check for failure below can pass only if the call
  // assigned an error.
  core::Result<bool> r = false;
  const double cpu =
      testsupport::thread_cpu_seconds_of([&] { r = model::verify_protection_password(h, "pw"); });
  ASSERT_FALSE(r.ok());
  // Four billion SHA-512 rounds would take minutes; a refusal takes microseconds.
  EXPECT_LT(cpu, 0.05);
}

TEST(VerifyPassword, SpinCountAtTheCapIsAccepted) {
  // The full ten million rounds are slow, so check the boundary with a
  // stored hash whose digest is wrong: the answer is a plain "no match".
  PasswordHash h = iterated("SHA-256", "other", 0, model::HashDigest::Sha256);
  // The cap itself is allowed: 10000000 is accepted here, while 10000001 is refused in
  // StoredHashErrors.
  std::get<PasswordHash::Iterated>(h.form).spin_count = 10000000;
  core::Result<bool> r = model::verify_protection_password(h, "pw");
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_FALSE(*r);
}

TEST(VerifyPassword, SpinZeroAndDigestLengthMismatch) {
  EXPECT_TRUE(*model::verify_protection_password(iterated("SHA-512", "pw", 0), "pw"));
  // A SHA-256 digest stored under the SHA-512 name has the wrong length.
  PasswordHash h = iterated("SHA-512", "pw", 5, model::HashDigest::Sha256);
  // 32 stored bytes can't equal a 64-byte digest. The mismatch is answered as "no match", not as a
  // damaged record.
  EXPECT_FALSE(*model::verify_protection_password(h, "pw"));
}

TEST(PasswordSalt, RandomAndSixteenBytes) {
  core::Result<std::vector<uint8_t>> a = model::new_password_salt();
  core::Result<std::vector<uint8_t>> b = model::new_password_salt();
  ASSERT_TRUE(a.ok() && b.ok());
  EXPECT_EQ(a->size(), 16u);
  // Two random 16-byte salts are equal with odds of 1 in 2^128, so this doesn't fail by chance.
  EXPECT_NE(*a, *b);
}

}  // namespace protection_test
