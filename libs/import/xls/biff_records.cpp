/*
 * Cuts a byte stream into logical records and decodes the numbers and strings in them.
 * BiffStream::next takes one physical record and appends the CONTINUE bodies behind it as further
 * segments, which the BiffRecord readers walk with a shared cursor of segment index and offset.
 * Numbers are built from single bytes, so they may straddle a join, while strings handle a join
 * themselves. Segments are views, so the stream's bytes must outlive the record.
 */
#include "import/xls/biff_records.h"

#include <algorithm>
#include <cstring>

#include "core/unicode_text.h"

namespace imports {

namespace {
// Counts the first body too. CONTINUE records beyond the cap come back from later next() calls as
// records of their own.
constexpr size_t kMaxSegments = 65'536;
constexpr std::string_view kShort = "record is shorter than its contents";
}  // namespace

package::XlsxError xls_error(std::string_view message) {
  return package::XlsxError::invalid("XLS: " + std::string(message));
}

void append_utf16_units(std::string& out, const std::vector<uint16_t>& units) {
  for (size_t i = 0; i < units.size(); ++i) {
    const uint32_t u = units[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      core::append_utf8(out, char32_t(0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00)));
      ++i;
    } else {
      core::append_utf8(out, (u >= 0xD800 && u <= 0xDFFF) ? core::kReplacementChar : char32_t(u));
    }
  }
}

void BiffRecord::settle() {
  // Stops on the last segment even when it is used up, so the cursor then rests at its end and the
  // next read fails.
  while (segment_ < segments.size() && offset_ >= segments[segment_].size() &&
         segment_ + 1 < segments.size()) {
    ++segment_;
    offset_ = 0;
  }
}

bool BiffRecord::next_byte(uint8_t& out) {
  if (failed()) return false;
  settle();
  if (segment_ < segments.size() && offset_ < segments[segment_].size()) {
    out = uint8_t(segments[segment_][offset_++]);
    return true;
  }
  fail(kShort);
  return false;
}

uint8_t BiffRecord::u8() {
  uint8_t b = 0;
  next_byte(b);
  return b;
}

uint16_t BiffRecord::u16() {
  const uint16_t lo = u8();
  const uint16_t hi = u8();
  // A half-read number is dropped: with only the byte 0x34 left, the result is 0 and not 0x34.
  return failed() ? 0 : uint16_t(lo | hi << 8);
}

uint32_t BiffRecord::u32() {
  const uint32_t lo = u16();
  const uint32_t hi = u16();
  return failed() ? 0 : lo | hi << 16;
}

double BiffRecord::f64() {
  uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) bits |= uint64_t(u8()) << (8 * i);
  double d = 0;
  std::memcpy(&d, &bits, 8);
  return failed() ? 0 : d;
}

void BiffRecord::skip(uint64_t n) {
  // Whole segment parts at a time; the effect is that of n single reads.
  while (n > 0 && !failed()) {
    settle();
    if (segment_ >= segments.size() || offset_ >= segments[segment_].size()) {
      fail(kShort);
      return;
    }
    const uint64_t take = std::min<uint64_t>(n, segments[segment_].size() - offset_);
    offset_ += take;
    n -= take;
  }
}

uint64_t BiffRecord::remaining() const {
  if (segment_ >= segments.size()) return 0;
  uint64_t total = offset_ < segments[segment_].size() ? segments[segment_].size() - offset_ : 0;
  for (size_t i = segment_ + 1; i < segments.size(); ++i) total += segments[i].size();
  return total;
}

std::string BiffRecord::rest() {
  std::string out;
  out.reserve(remaining());
  if (segment_ < segments.size()) {
    if (offset_ < segments[segment_].size()) out.append(segments[segment_].substr(offset_));
    for (size_t i = segment_ + 1; i < segments.size(); ++i) out.append(segments[i]);
  }
  // Parks the cursor past the last segment, so remaining() is 0 and a further read fails. Calling
  // this at the end gives empty text, not an error.
  segment_ = segments.size();
  offset_ = 0;
  return out;
}

std::string BiffRecord::string_chars(uint32_t count, bool wide) {
  if (count > kBiffMaxStringChars) {
    fail("string too long");
    return {};
  }
  std::vector<uint16_t> units;
  // Each character takes at least one byte, so the bytes left cap the reservation when a short
  // record claims a huge count.
  units.reserve(std::min<uint64_t>(count, remaining()));
  for (uint32_t i = 0; i < count && !failed(); ++i) {
    // Must run before the character is read: u8() would settle onto the new body and take its
    // flags byte for a character. A string that ends exactly at the join leaves the next body
    // untouched.
    if (segment_ < segments.size() && offset_ >= segments[segment_].size() &&
        segment_ + 1 < segments.size()) {
      // A new CONTINUE body starts with a flags byte that may switch width.
      size_t next = segment_ + 1;
      while (next < segments.size() && segments[next].empty()) ++next;
      if (next == segments.size()) {
        fail(kShort);
        break;
      }
      segment_ = next;
      offset_ = 0;
      wide = (u8() & 1) != 0;
    }
    units.push_back(wide ? u16() : u8());
  }
  if (failed()) return {};
  std::string out;
  append_utf16_units(out, units);
  return out;
}

std::string BiffRecord::short_string() {
  const uint8_t count = u8();
  const uint8_t flags = u8();
  return failed() ? std::string() : string_chars(count, flags & 1);
}

std::string BiffRecord::unicode_string() {
  const uint16_t count = u16();
  const uint8_t flags = u8();
  return failed() ? std::string() : string_chars(count, flags & 1);
}

std::string BiffRecord::rich_string() {
  const uint16_t count = u16();
  const uint8_t flags = u8();
  // Both sizes stand before the characters but describe data after them. Three runs mean 3 * 4 =
  // 12 bytes to skip.
  const uint64_t runs = (flags & 0x08) ? uint64_t(u16()) * 4 : 0;
  const uint64_t phonetic = (flags & 0x04) ? u32() : 0;
  if (failed()) return {};
  std::string text = string_chars(count, flags & 1);
  if (failed()) return {};
  if (remaining() < runs + phonetic) {
    fail("string formatting runs past the end of the record");
    return {};
  }
  skip(runs + phonetic);
  return text;
}

package::XlsxResult<std::optional<BiffStream::Physical>> BiffStream::header() {
  if (pos_ >= bytes_.size()) return std::optional<Physical>();
  if (bytes_.size() - pos_ < 4) return xls_error("truncated record header");
  const auto* p = reinterpret_cast<const uint8_t*>(bytes_.data() + pos_);
  const uint16_t type = uint16_t(p[0] | p[1] << 8);
  const uint16_t size = uint16_t(p[2] | p[3] << 8);
  // Compared by subtraction, which cannot wrap because four bytes are known to be there.
  if (bytes_.size() - pos_ - 4 < size) return xls_error("truncated record");
  Physical out{type, bytes_.substr(pos_ + 4, size)};
  pos_ += 4 + size;
  return std::optional<Physical>(out);
}

package::XlsxResult<std::optional<BiffRecord>> BiffStream::next() {
  package::XlsxResult<std::optional<Physical>> first = header();
  if (!first) return first.error();
  if (!first->has_value()) return std::optional<BiffRecord>();
  BiffRecord record;
  record.type = (*first)->type;
  record.segments.push_back((*first)->body);
  // Peeks at the type without moving, so a record of another type stays for the next call. With
  // two bytes present header() returns a record or an error, so the value below exists.
  while (bytes_.size() - pos_ >= 2 && record.segments.size() < kMaxSegments &&
         uint16_t(uint8_t(bytes_[pos_]) | uint8_t(bytes_[pos_ + 1]) << 8) == kBiffContinue) {
    package::XlsxResult<std::optional<Physical>> more = header();
    if (!more) return more.error();
    record.segments.push_back((*more)->body);
  }
  return std::optional<BiffRecord>(std::move(record));
}

double biff_rk_number(uint32_t rk) {
  double v;
  if (rk & 2) {
    // The signed shift keeps negatives. For 49383, bits 0 and 1 are both set: 49383 >> 2 is 12345,
    // and dividing by 100 gives 123.45.
    v = double(int32_t(rk) >> 2);
  } else {
    // The other 32 bits of the double are zero: 0x3FF00000 becomes 1.0.
    const uint64_t bits = uint64_t(rk & 0xFFFFFFFCu) << 32;
    std::memcpy(&v, &bits, 8);
  }
  return (rk & 1) ? v / 100 : v;
}

}  // namespace imports
