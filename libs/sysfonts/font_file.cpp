/*
 * Reads font files whole into memory and answers small questions about their bytes. Callers load
 * the bytes once and pass them back with a face index. Counting faces looks only at the header,
 * while the name and usability queries open the face in FreeType for the length of one call.
 * Failures come back as an empty optional, zero or false, and no state is kept between calls.
 */
#include "sysfonts/font_file.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H
#include <sys/stat.h>

#include <cstdio>
#include <memory>

#include "core/unicode_text.h"

namespace sysfonts {
namespace {

uint32_t be32(std::span<const uint8_t> b, size_t at) {
  return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | uint32_t(b[at + 3]);
}

struct Library {
  FT_Library lib = nullptr;
  Library() { FT_Init_FreeType(&lib); }
  ~Library() {
    if (lib) FT_Done_FreeType(lib);
  }
};

// A face opened over borrowed bytes for one query.
struct OpenFace {
  // Declared before the face and so destroyed after it: the destructor body closes the face while
  // its library is still alive.
  Library library;
  FT_Face face = nullptr;
  OpenFace(std::span<const uint8_t> bytes, uint32_t index) {
    // Bytes that cannot be opened leave the face null, which callers must test before use.
    if (!library.lib || bytes.empty()) return;
    if (FT_New_Memory_Face(library.lib, bytes.data(), FT_Long(bytes.size()), FT_Long(index), &face) != 0)
      face = nullptr;
  }
  ~OpenFace() {
    if (face) FT_Done_Face(face);
  }
};

std::string decode_name(const FT_SfntName& n) {
  std::string out;
  bool utf16 = n.platform_id == TT_PLATFORM_MICROSOFT || n.platform_id == TT_PLATFORM_APPLE_UNICODE;
  if (utf16) {
    for (FT_UInt i = 0; i + 1 < n.string_len; i += 2) {
      char32_t c = char32_t(n.string[i]) << 8 | n.string[i + 1];
      if (c >= 0xD800 && c <= 0xDBFF && i + 3 < n.string_len) {
        char32_t lo = char32_t(n.string[i + 2]) << 8 | n.string[i + 3];
        if (lo >= 0xDC00 && lo <= 0xDFFF) {
          // Joins a surrogate pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. A
          // surrogate without its partner is passed on as it stands.
          c = 0x10000 + ((c - 0xD800) << 10) + (lo - 0xDC00);
          i += 2;
        }
      }
      core::append_utf8(out, c);
    }
  } else {
    for (FT_UInt i = 0; i < n.string_len; ++i)
      core::append_utf8(out, char32_t(n.string[i]));  // Mac Roman as Latin-1
  }
  return out;
}

bool is_english(const FT_SfntName& n) {
  // The low ten bits of a Microsoft language id are the primary language, so 0x0409 and 0x0809
  // both count as English.
  return (n.platform_id == TT_PLATFORM_MICROSOFT && (n.language_id & 0x3FF) == 0x09) ||
         (n.platform_id == TT_PLATFORM_MACINTOSH && n.language_id == TT_MAC_LANGID_ENGLISH);
}

// The English entry of a name id, else its first entry; empty when absent.
std::string find_name(FT_Face face, FT_UShort id) {
  std::string first;
  bool have_first = false;
  FT_UInt count = FT_Get_Sfnt_Name_Count(face);
  for (FT_UInt i = 0; i < count; ++i) {
    FT_SfntName n;
    if (FT_Get_Sfnt_Name(face, i, &n) != 0 || n.name_id != id) continue;
    std::string s = decode_name(n);
    if (is_english(n)) return s;
    // A flag rather than a test for empty text, so that the first entry is kept even when it
    // decodes to nothing.
    if (!have_first) {
      first = std::move(s);
      have_first = true;
    }
  }
  return first;
}

}  // namespace

std::optional<std::vector<uint8_t>> read_font_file(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  if (uint64_t(st.st_size) > kMaxFontFileBytes) return std::nullopt;
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!f) return std::nullopt;
  std::vector<uint8_t> bytes(size_t(st.st_size));
  // An empty file succeeds with no bytes, and a file that gives fewer bytes than measured fails as
  // a whole.
  if (!bytes.empty() && std::fread(bytes.data(), 1, bytes.size(), f.get()) != bytes.size())
    return std::nullopt;
  // The file may have grown since it was measured; never read past the limit.
  return bytes;
}

uint32_t font_face_count(std::span<const uint8_t> bytes) {
  if (bytes.size() < 4) return 0;
  uint32_t tag = be32(bytes, 0);
  if (tag == 0x74746366) {  // 'ttcf'
    if (bytes.size() < 12) return 0;
    uint32_t count = be32(bytes, 8);
    // A 12-byte header is followed by one 4-byte offset per face, so three faces need 24 bytes.
    // The sum is done in 64 bits because a huge announced count would wrap in 32.
    if (uint64_t(bytes.size()) < 12 + 4 * uint64_t(count)) return 0;
    return count;
  }
  if (tag == 0x00010000 || tag == 0x4F54544F || tag == 0x74727565) return 1;  // TrueType, 'OTTO', 'true'
  return 0;
}

std::optional<std::pair<std::string, std::string>> font_face_names(std::span<const uint8_t> bytes,
                                                                   uint32_t face_index) {
  OpenFace f(bytes, face_index);
  if (!f.face) return std::nullopt;
  std::string family = find_name(f.face, TT_NAME_ID_TYPOGRAPHIC_FAMILY);
  if (family.empty()) family = find_name(f.face, TT_NAME_ID_FONT_FAMILY);
  if (family.empty()) return std::nullopt;
  std::string style = find_name(f.face, TT_NAME_ID_TYPOGRAPHIC_SUBFAMILY);
  if (style.empty()) style = find_name(f.face, TT_NAME_ID_FONT_SUBFAMILY);
  if (style.empty()) style = "Regular";
  return std::pair{std::move(family), std::move(style)};
}

bool font_face_usable(std::span<const uint8_t> bytes, uint32_t face_index) {
  OpenFace f(bytes, face_index);
  if (!f.face) return false;
  FT_ULong length = 0;
  // With no buffer given, FreeType only reports the table's length.
  if (FT_Load_Sfnt_Table(f.face, TTAG_cmap, 0, nullptr, &length) != 0 || length < 4) return false;
  return f.face->num_charmaps > 0;
}

}  // namespace sysfonts
