/*
 * Indexes the font files of a set of folders by lower-cased name and loads the font of a registry
 * slot from that index. A slot number selects a list of file names, either from a face family or
 * from the fallback lists. Each name is looked up and its file read, parsed and test-subset, and
 * the first that passes all of these is the slot's font. A null result means that no candidate
 * did.
 */
#include "pdf/font_files.h"

#include <dirent.h>
#include <sys/stat.h>

#include <mutex>
#include <span>
#include <string_view>

#include "pdf/font_registry.h"
#include "sysfonts/face_families.h"
#include "sysfonts/font_file.h"
#include "sysfonts/system_fonts.h"

namespace pdf {
namespace {

// Only A to Z change, so the bytes of multi-byte UTF-8 characters stay as they are. Both scan and
// find fold names with this, which is what makes their keys meet.
std::string ascii_lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c + 32);
  return s;
}

// Tests the pattern of lead and continuation bytes. 0xC3 0xA9 passes as one step of 2, while a
// name ending in a lone 0xE9 fails, since that byte announces 3.
bool valid_utf8_name(const std::string& s) {
  size_t i = 0;
  while (i < s.size()) {
    uint8_t b = uint8_t(s[i]);
    size_t len = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
    if (len == 0 || i + len > s.size()) return false;
    for (size_t k = 1; k < len; ++k)
      if ((uint8_t(s[i + k]) & 0xC0) != 0x80) return false;
    i += len;
  }
  return true;
}

bool ends_with(const std::string& s, const char* suffix) {
  size_t n = std::char_traits<char>::length(suffix);
  return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

}  // namespace

FontFileIndex FontFileIndex::scan(const std::vector<std::string>& folders) {
  FontFileIndex index;
  std::vector<std::pair<std::string, int>> stack;
  // The stack is popped from its end, so the folders are pushed in reverse to have the first one
  // walked first and win name clashes.
  for (auto it = folders.rbegin(); it != folders.rend(); ++it) stack.emplace_back(*it, 0);
  size_t entries = 0;
  while (!stack.empty()) {
    auto [folder, depth] = std::move(stack.back());
    stack.pop_back();
    DIR* dir = opendir(folder.c_str());
    // A folder that is absent or cannot be read is skipped, and the walk goes on.
    if (!dir) continue;
    std::vector<std::pair<std::string, int>> subfolders;
    while (dirent* e = readdir(dir)) {
      std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      // Counts files and subfolders of all kinds across all the folders. Past the limit, the index
      // is returned with what it has so far.
      if (++entries > 50000) {
        closedir(dir);
        return index;
      }
      std::string path = folder + "/" + name;
      bool is_dir = e->d_type == DT_DIR;
      // Some file systems do not report the entry type. lstat does not follow links, so a linked
      // folder is not entered in this case either, which keeps link loops out of the walk.
      if (e->d_type == DT_UNKNOWN) {
        struct stat st;
        is_dir = lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
      }
      if (is_dir) {
        // The given folders have depth 0, so folders down to depth 6 are read and anything below
        // them is left out.
        if (depth <= 5) subfolders.emplace_back(std::move(path), depth + 1);
        continue;
      }
      if (!valid_utf8_name(name)) continue;
      std::string lower = ascii_lower(name);
      // emplace leaves an existing entry alone, so the earlier file keeps the name. A folder's own
      // files come before those of its subfolders, which are walked later.
      if (ends_with(lower, ".ttf") || ends_with(lower, ".ttc") || ends_with(lower, ".otf") ||
          ends_with(lower, ".otc"))
        index.paths_.emplace(std::move(lower), std::move(path));
    }
    // Closed before any subfolder is opened, so the walk holds one directory handle at a time.
    closedir(dir);
    // Pushed in reverse so that the walk takes them in listing order.
    for (auto it = subfolders.rbegin(); it != subfolders.rend(); ++it) stack.push_back(std::move(*it));
  }
  return index;
}

// The pointer refers into the index and is valid only as long as the index lives.
const std::string* FontFileIndex::find(const std::string& file_name) const {
  auto it = paths_.find(ascii_lower(file_name));
  return it == paths_.end() ? nullptr : &it->second;
}

std::vector<std::string> pdf_font_dirs() { return sysfonts::system_font_folders(); }

std::shared_ptr<const FontFileIndex> process_font_index() {
  // A static local is initialized once even when several threads arrive together. Fonts installed
  // after that are not seen by this process.
  static std::shared_ptr<const FontFileIndex> index =
      std::make_shared<const FontFileIndex>(FontFileIndex::scan(pdf_font_dirs()));
  return index;
}

namespace {

struct FallbackFile {
  std::string_view name;
  uint32_t face_index = 0;
};

// The files a fallback slot loads from, best first. The CJK collection's
// members differ in their han forms: 0 is Japanese, 2 simplified Chinese.
std::span<const FallbackFile> fallback_font_files(int fallback) {
  static constexpr FallbackFile kHanChinese[] = {
      {"NotoSansCJKsc-Regular.otf"}, {"NotoSansCJK-Regular.ttc", 2}, {"wqy-microhei.ttc"}, {"wqy-zenhei.ttc"},
      {"DroidSansFallbackFull.ttf"}, {"DroidSansFallback.ttf"}};
  static constexpr FallbackFile kHanJapanese[] = {{"NotoSansCJKjp-Regular.otf"},
                                                  {"NotoSansCJK-Regular.ttc", 0}};
  static constexpr FallbackFile kThai[] = {{"NotoSansThai-Regular.ttf"}, {"Garuda.ttf"}};
  static constexpr FallbackFile kHebrew[] = {{"NotoSansHebrew-Regular.ttf"}};
  static constexpr FallbackFile kSymbols[] = {{"DejaVuSans.ttf"}, {"FreeSans.ttf"}};
  static constexpr FallbackFile kSymbols2[] = {{"NotoSansSymbols2-Regular.ttf"}, {"Symbola.ttf"}};
  // The order has to match the fallback slots in font_registry.h: entry 0 serves kHanChineseSlot,
  // entry 1 kHanJapaneseSlot, and so on.
  static constexpr std::span<const FallbackFile> kLists[kFallbackSlotCount] = {
      kHanChinese, kHanJapanese, kThai, kHebrew, kSymbols, kSymbols2};
  // An index out of range gives an empty list, so the caller's loop finds nothing to try.
  return fallback >= 0 && fallback < kFallbackSlotCount ? kLists[fallback] : std::span<const FallbackFile>{};
}

std::shared_ptr<const TrueTypeFont> load_candidate(const FontFileIndex& index, const FallbackFile& file) {
  const std::string* path = index.find(std::string(file.name));
  return path ? load_font_candidate(*path, file.face_index) : nullptr;
}

}  // namespace

std::shared_ptr<const TrueTypeFont> load_font_candidate(const std::string& path, uint32_t face_index) {
  auto bytes = sysfonts::read_font_file(path);
  if (!bytes) return nullptr;
  auto font = read_truetype(std::move(*bytes), face_index);
  if (!font) return nullptr;
  // A font that cannot be cut would be declared without its outlines and
  // drawn with the reader's substitute glyphs: the slot falls back instead.
  static constexpr uint16_t kProbe[] = {0};
  // Glyph 0 alone is enough to find out whether the font can be cut at all.
  if (!subset_truetype(*font, kProbe)) return nullptr;
  return std::make_shared<const TrueTypeFont>(std::move(*font));
}

std::shared_ptr<const TrueTypeFont> load_font_file(const FontFileIndex& index, int slot) {
  if (slot < 0 || slot >= kSlotCount) return nullptr;
  if (slot >= kFaceCount) {
    for (const FallbackFile& file : fallback_font_files(slot - kFaceCount))
      if (auto font = load_candidate(index, file)) return font;
    return nullptr;
  }
  // Slot 6 is family 1, style 2: the serif italic. These names carry no face index, so face 0 of
  // the file is used.
  for (std::string_view name : sysfonts::face_families()[size_t(slot / 4)].files[size_t(slot % 4)])
    if (auto font = load_candidate(index, {name})) return font;
  return nullptr;
}

}  // namespace pdf
