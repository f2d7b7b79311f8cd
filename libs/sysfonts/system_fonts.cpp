/*
 * Collects the installed font faces once per process and answers lookups by family name over them.
 * A detached thread asks fontconfig for the font folders, walks them, derives weight, slant and
 * width from the style names, and publishes the finished list through an atomic flag. The list
 * does not change after that, so readers need no lock. The queries without a list argument use the
 * published one; before it is ready they return nothing, except that the name choices still give
 * the built-in names.
 */
#include "sysfonts/system_fonts.h"

#include <dirent.h>
#include <fontconfig/fontconfig.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <unordered_set>

#include "core/unicode_text.h"
#include "sysfonts/font_file.h"
#include "sysfonts/script_fallback.h"

namespace sysfonts {
namespace {

std::string lower(const std::string& s) { return std::string(core::LowercaseText(s).view()); }

// Folds A to Z only; other bytes must be equal, so accented letters have to match in case too.
bool ascii_iequal(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto l = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; };
    if (l(a[i]) != l(b[i])) return false;
  }
  return true;
}

bool has_font_extension(const std::string& name) {
  size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return false;
  std::string ext = name.substr(dot + 1);
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = char(c + 32);
  return ext == "ttf" || ext == "otf" || ext == "ttc" || ext == "otc";
}

}  // namespace

std::string font_sysroot() {
  const char* root = std::getenv("FONTCONFIG_SYSROOT");
  return root ? root : "";
}

std::vector<std::string> system_font_folders() {
  std::vector<std::string> out;
  const std::string root = font_sysroot();
  // The caller owns this configuration, so the directory list taken from it is closed first and
  // the configuration released after it.
  if (FcConfig* config = FcInitLoadConfig()) {
    FcStrList* dirs = FcConfigGetFontDirs(config);
    while (FcChar8* d = dirs ? FcStrListNext(dirs) : nullptr) {
      // With a root of /r, /usr/share/fonts becomes /r/usr/share/fonts, while /r/usr/share/fonts
      // stays as it is. The slash in the test keeps /rest from passing as a folder inside /r.
      std::string dir = reinterpret_cast<const char*>(d);
      // Named within the sysroot, by the fontconfig of today.
      out.push_back(root.empty() || dir.rfind(root + "/", 0) == 0 ? dir : root + dir);
    }
    if (dirs) FcStrListDone(dirs);
    FcConfigDestroy(config);
  }
  if (const char* home = std::getenv("HOME"); home && *home)
    out.push_back(root + home + "/.local/share/fonts");
  return out;
}

StyleTraits style_traits(const std::string& style) {
  StyleTraits t;
  std::string reduced;
  for (char c : style) {
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) reduced += c;
    if (c >= 'A' && c <= 'Z') reduced += char(c + 32);
  }
  // The first word found wins, so longer words stand before the ones they contain: "Extra-Light
  // Italic" is reduced to "extralightitalic" and gets 200, where "light" tried first would give
  // 300. A style with no word here, such as Regular, keeps 400.
  static const std::pair<const char*, float> kWeights[] = {
      {"hairline", 100}, {"thin", 100},     {"extralight", 200}, {"ultralight", 200}, {"light", 300},
      {"medium", 500},   {"demibold", 600}, {"semibold", 600},   {"extrabold", 800},  {"ultrabold", 800},
      {"bold", 700},     {"black", 900},    {"heavy", 900}};
  for (auto [word, w] : kWeights) {
    if (reduced.find(word) != std::string::npos) {
      t.weight = w;
      break;
    }
  }
  t.italic = reduced.find("italic") != std::string::npos || reduced.find("oblique") != std::string::npos;
  std::string l = lower(style);
  t.condensed = l.find("narrow") != std::string::npos || l.find("condensed") != std::string::npos ||
                l.find("compressed") != std::string::npos;
  return t;
}

std::vector<SystemFontFace> scan_font_folders(const std::vector<std::string>& folders) {
  std::vector<SystemFontFace> out;
  std::vector<std::string> stack(folders.begin(), folders.end());
  std::set<std::string> visited;
  while (!stack.empty()) {
    std::string folder = std::move(stack.back());
    stack.pop_back();
    // A folder can be named twice, for instance when fontconfig's list already holds the user's
    // own; its faces are then listed once.
    if (!visited.insert(folder).second) continue;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), &closedir);
    if (!dir) continue;
    std::vector<std::string> files;
    while (dirent* e = readdir(dir.get())) {
      std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      std::string path = folder + "/" + name;
      struct stat st;
      // lstat does not follow links, so a link to a folder is not descended into and cannot lead
      // the walk in a circle. A link with a font extension still counts as a file.
      if (lstat(path.c_str(), &st) != 0) continue;
      if (S_ISDIR(st.st_mode)) {
        stack.push_back(path);
      } else if (has_font_extension(name)) {
        files.push_back(path);
      }
    }
    for (const std::string& path : files) {
      std::optional<std::vector<uint8_t>> bytes = read_font_file(path);
      if (!bytes) continue;
      uint32_t count = font_face_count(*bytes);
      for (uint32_t i = 0; i < count; ++i) {
        auto names = font_face_names(*bytes, i);
        // Faces of one collection share the path and differ in face_index. A face without names is
        // left out and the scan goes on.
        if (!names) continue;
        StyleTraits t = style_traits(names->second);
        out.push_back({names->first, path, i, t.weight, t.italic, t.condensed});
      }
    }
  }
  return out;
}

std::vector<std::string> installed_font_names(const std::vector<SystemFontFace>& list,
                                              const std::vector<std::string>& names) {
  std::vector<std::string> found;
  std::unordered_set<std::string> seen;
  for (const std::string& n : names) {
    if (!seen.insert(lower(n)).second) continue;
    for (const SystemFontFace& f : list) {
      if (ascii_iequal(f.family, n)) {
        // The list's own spelling is returned, once per family: asking for "arial" and "ARIAL"
        // gives a single "Arial".
        found.push_back(f.family);
        break;
      }
    }
  }
  std::stable_sort(found.begin(), found.end(),
                   [](const std::string& a, const std::string& b) { return lower(a) < lower(b); });
  return found;
}

std::vector<SystemFontFace> faces_of_family(const std::vector<SystemFontFace>& list,
                                            const std::string& name) {
  std::vector<SystemFontFace> out;
  for (const SystemFontFace& f : list)
    if (ascii_iequal(f.family, name)) out.push_back(f);
  // Normal width comes before condensed, then light before heavy and upright before italic:
  // Regular 400, Italic 400, Bold 700, Narrow 400. Full ties keep the scan's order.
  std::stable_sort(out.begin(), out.end(), [](const SystemFontFace& a, const SystemFontFace& b) {
    if (a.condensed != b.condensed) return !a.condensed;
    if (a.weight != b.weight) return a.weight < b.weight;
    if (a.italic != b.italic) return !a.italic;
    return a.face_index < b.face_index;
  });
  return out;
}

std::vector<std::string> font_name_choices(const std::vector<SystemFontFace>* list) {
  std::vector<std::string> out = {
      "Aptos",    "Aptos Narrow", "Arial",           "Calibri",      "Cambria",   "Candara",
      "Consolas", "Courier New",  "Garamond",        "Georgia",      "Helvetica", "Helvetica Neue",
      "Segoe UI", "Tahoma",       "Times New Roman", "Trebuchet MS", "Verdana"};
  if (!list) return out;
  std::unordered_set<std::string> lowered;
  for (const std::string& n : out) lowered.insert(lower(n));
  std::vector<std::string> families;
  for (const SystemFontFace& f : *list) families.push_back(f.family);
  std::stable_sort(families.begin(), families.end(),
                   [](const std::string& a, const std::string& b) { return lower(a) < lower(b); });
  // Sorting has put the spellings of one family side by side, so comparing with the previous name
  // drops repeats; the lowered set then drops those the built-in names cover.
  const std::string* previous = nullptr;
  for (const std::string& f : families) {
    if (previous && ascii_iequal(*previous, f)) continue;
    previous = &f;
    if (lowered.insert(lower(f)).second) out.push_back(f);
  }
  return out;
}

namespace {

// The two once flags are separate because the list can also be built without the thread, as the
// testing entry does.
struct ListCell {
  std::once_flag built_once;
  std::once_flag spawn_once;
  std::atomic<bool> ready{false};
  std::vector<SystemFontFace> list;
};

ListCell& list_cell() {
  static ListCell cell;
  return cell;
}

void build(const std::vector<std::string>& folders) {
  ListCell& c = list_cell();
  // The first caller's folders decide the list; a later call does nothing, and one made during the
  // scan waits for it.
  std::call_once(c.built_once, [&] {
    c.list = scan_font_folders(folders);
    // Stored last, with release order: a reader whose acquire load sees true also sees the whole
    // list.
    c.ready.store(true, std::memory_order_release);
  });
}

const std::vector<SystemFontFace>* ready_list() {
  ListCell& c = list_cell();
  return c.ready.load(std::memory_order_acquire) ? &c.list : nullptr;
}

}  // namespace

void ensure_font_scan() {
  ListCell& c = list_cell();
  std::call_once(c.spawn_once, [] {
    if (system_fonts_ready()) return;
    try {
      std::thread worker([] {
        build(system_font_folders());
        prepare_script_fallback();
      });
      pthread_setname_np(worker.native_handle(), "font-scan");
      // A std::thread destroyed while still joinable ends the process.
      worker.detach();
    } catch (...) {
      // Without the thread the list stays unbuilt: only built-in names are offered.
    }
  });
}

void build_font_list_now_for_testing(const std::vector<std::string>& folders) { build(folders); }

bool system_fonts_ready() { return ready_list() != nullptr; }

std::vector<std::string> installed_font_names(const std::vector<std::string>& names) {
  const auto* list = ready_list();
  return list ? installed_font_names(*list, names) : std::vector<std::string>{};
}

std::vector<SystemFontFace> faces_of_family(const std::string& name) {
  const auto* list = ready_list();
  return list ? faces_of_family(*list, name) : std::vector<SystemFontFace>{};
}

std::vector<std::string> font_name_choices() { return font_name_choices(ready_list()); }

}  // namespace sysfonts
