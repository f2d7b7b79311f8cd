/*
 * Finds, through fontconfig, an installed outline face that has a given character, and loads its
 * file on demand. The public functions turn away characters with nothing to draw, then take one
 * mutex and ask a single shared Finder, which remembers its answers by character and by script.
 * One query returns just the face's location, the other also its loaded source. The configuration
 * is loaded once, either ahead of time or by the first lookup that needs it.
 */
#include "sysfonts/script_fallback.h"

#include <fontconfig/fontconfig.h>
#include <sys/stat.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "sysfonts/font_file.h"
#include "sysfonts/system_fonts.h"

namespace sysfonts {
namespace {

bool worth_a_face(char32_t c) {
  if (c < 0x20 || c > 0x10FFFF || c == 0xFFFD) return false;
  const UChar32 u = UChar32(c);
  const int8_t type = u_charType(u);
  if (type == U_UNASSIGNED || type == U_CONTROL_CHAR || type == U_SURROGATE || type == U_PRIVATE_USE_CHAR)
    return false;
  // Spaces such as U+3000 and invisible joiners such as U+200D draw nothing, so they are not worth
  // a font search.
  return !u_isUWhiteSpace(u) && !u_hasBinaryProperty(u, UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
}

bool is_file(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Lets through only TrueType and CFF outlines; a font that does not state its format is refused.
bool outline_format(FcPattern* font) {
  FcChar8* format = nullptr;
  if (FcPatternGetString(font, FC_FONTFORMAT, 0, &format) != FcResultMatch || !format) return false;
  const std::string f = reinterpret_cast<const char*>(format);
  return f == "TrueType" || f == "CFF";
}

struct Face {
  FallbackFace where;
  FcCharSet* chars = nullptr;  // owned copy
  std::shared_ptr<const painter::FontSource> source;
  // Set once loading was tried, which tells a file that failed from one not yet read.
  bool read = false;
};

class Finder {
 public:
  std::optional<size_t> face_for(char32_t c) {
    // A stored empty answer counts too, so a character no font has is searched for only once.
    if (auto it = by_char_.find(c); it != by_char_.end()) return it->second;
    std::optional<size_t> found;
    const int32_t script = script_of(c);
    // The face already chosen for the script is tried first, which keeps a script's text in one
    // design and saves a sort. It serves only if it has this very character.
    if (auto it = by_script_.find(script); it != by_script_.end() && has(faces_[it->second], c))
      found = it->second;
    if (!found) found = ask(c);
    // Keeps the script's first face: a later character that needed another face is remembered by
    // character alone.
    if (found) by_script_.try_emplace(script, *found);
    by_char_.emplace(c, found);
    return found;
  }
  // The reference holds only until a new face is added, since the vector may move; the index stays
  // good.
  Face& face(size_t i) { return faces_[i]; }

  FcConfig* config() {
    if (!tried_config_) {
      // Set before loading, so a failed load is not tried again.
      tried_config_ = true;
      config_ = FcInitLoadConfigAndFonts();
    }
    return config_;
  }

 private:
  static int32_t script_of(char32_t c) {
    UErrorCode status = U_ZERO_ERROR;
    const UScriptCode s = uscript_getScript(UChar32(c), &status);
    return U_SUCCESS(status) ? int32_t(s) : -1;
  }
  static bool has(const Face& f, char32_t c) { return f.chars && FcCharSetHasChar(f.chars, FcChar32(c)); }

  // The best installed outline face that has the character, in fontconfig's order.
  std::optional<size_t> ask(char32_t c) {
    FcConfig* cfg = config();
    if (!cfg) return std::nullopt;
    FcPattern* pattern = FcPatternCreate();
    FcCharSet* wanted = FcCharSetCreate();
    FcCharSetAddChar(wanted, FcChar32(c));
    FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
    FcConfigSubstitute(cfg, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcFontSet* sorted = FcFontSort(cfg, pattern, FcTrue, nullptr, &result);
    std::optional<size_t> found;
    for (int i = 0; sorted && i < sorted->nfont && !found; ++i) {
      FcPattern* font = sorted->fonts[i];
      FcCharSet* chars = nullptr;
      FcChar8* file = nullptr;
      int index = 0;
      // Sorting ranks fonts by closeness and does not filter them, so each one's coverage is
      // checked here.
      if (FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) != FcResultMatch || !chars ||
          !FcCharSetHasChar(chars, FcChar32(c)) || !outline_format(font) ||
          FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file)
        continue;
      FcPatternGetInteger(font, FC_INDEX, 0, &index);
      std::string path = reinterpret_cast<const char*>(file);
      // Fontconfig of some versions names files without the sysroot it read them under.
      if (const std::string root = font_sysroot(); !root.empty() && !is_file(path) && is_file(root + path))
        path = root + path;
      if (!is_file(path)) continue;
      // Fontconfig's index carries a variable font's named instance above the low 16 bits, so
      // 0x10002 becomes face 2.
      const FallbackFace where{path, uint32_t(std::max(index, 0) & 0xFFFF)};
      // Characters found in the same face share one entry, and with it one loaded source.
      for (size_t k = 0; k < faces_.size() && !found; ++k)
        if (faces_[k].where == where) found = k;
      if (!found) {
        // The character set belongs to the font's pattern, so the entry takes its own hold on it
        // before the sorted list is destroyed.
        faces_.push_back({where, FcCharSetCopy(chars), nullptr, false});
        found = faces_.size() - 1;
      }
    }
    if (sorted) FcFontSetDestroy(sorted);
    FcCharSetDestroy(wanted);
    FcPatternDestroy(pattern);
    return found;
  }

  bool tried_config_ = false;
  FcConfig* config_ = nullptr;
  std::vector<Face> faces_;  // never shrinks: indices stay valid
  std::unordered_map<char32_t, std::optional<size_t>> by_char_;
  std::unordered_map<int32_t, size_t> by_script_;
};

// Layout asks on the interface thread, printing on its own threads.
std::mutex& finder_mutex() {
  static std::mutex m;
  return m;
}

Finder& finder() {
  static Finder* f = new Finder;  // lives as long as the process: faces are shared out of it
  return *f;
}

}  // namespace

void prepare_script_fallback() {
  std::lock_guard lock(finder_mutex());
  finder().config();
}

std::optional<FallbackFace> fallback_face_for_char(char32_t c) {
  if (!worth_a_face(c)) return std::nullopt;
  std::lock_guard lock(finder_mutex());
  std::optional<size_t> i = finder().face_for(c);
  if (!i) return std::nullopt;
  return finder().face(*i).where;
}

std::shared_ptr<const painter::FontSource> fallback_font_source(char32_t c, std::string& key) {
  if (!worth_a_face(c)) return nullptr;
  std::lock_guard lock(finder_mutex());
  std::optional<size_t> i = finder().face_for(c);
  if (!i) return nullptr;
  Face& f = finder().face(*i);
  if (!f.read) {
    // Marked before the outcome is known, so an unreadable or unusable file is not read again for
    // each character.
    f.read = true;
    if (std::optional<std::vector<uint8_t>> bytes = read_font_file(f.where.path);
        bytes && font_face_usable(*bytes, f.where.face_index))
      f.source = painter::FontSource::from_owned(std::move(*bytes), f.where.face_index);
  }
  if (!f.source) return nullptr;
  // Built from path and face index, as in "fc:/a/b.ttf:0", so all characters of one face give the
  // same key. It is left untouched when nothing is returned.
  key = "fc:" + f.where.path + ":" + std::to_string(f.where.face_index);
  return f.source;
}

}  // namespace sysfonts
