/*
 * Binds workbook fonts to painter families. Registration loads the faces of one font into the
 * setup's font data and stores a chain of font keys for each style under the id from
 * cell_family_id; font_family_for looks up that same id, so both sides must keep building it
 * there. A style without a readable file gets no family, and the lookup then falls back to the
 * fixed family of the font's class. Registration changes the setup it is given, while the lookup
 * only reads.
 */
#include "sysfonts/cell_fonts.h"

#include <algorithm>
#include <cmath>

#include "sysfonts/face_families.h"
#include "sysfonts/font_file.h"

namespace sysfonts {
namespace {

// Allows for fractional weights: 399.5 counts as regular, 401 does not.
bool is_regular_weight(const SystemFontFace& f) { return std::fabs(f.weight - 400) < 1.0f; }

// The first match in list order wins. The pointer leads into faces, so it is valid only as long as
// that vector is unchanged.
const SystemFontFace* first(const std::vector<SystemFontFace>& faces, bool (*pred)(const SystemFontFace&)) {
  for (const SystemFontFace& f : faces)
    if (pred(f)) return &f;
  return nullptr;
}

// "/a/b.ttf" gives "b.ttf"; an empty path or one that ends in a slash gives "font", so the name
// part of a key is never empty.
std::string file_name(const std::string& path) {
  size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return name.empty() ? "font" : name;
}

}  // namespace

painter::FontKey ui_font(float size) { return {size, painter::FontFamily::named("ui")}; }
painter::FontKey ui_bold_font(float size) { return {size, painter::FontFamily::named("ui-bold")}; }

// Arial in bold gives "fnt:Arial:bn". The name goes in as written, so "arial" makes a different
// id.
std::string cell_family_id(const std::string& name, bool bold, bool italic) {
  return "fnt:" + name + ":" + (bold ? "b" : "n") + (italic ? "i" : "n");
}

painter::FontFamily font_family_for(const painter::FontSetup& bound, const std::string& name, bool bold,
                                    bool italic) {
  // A family bound to an empty chain counts as missing, as it has no font to draw with.
  auto usable = [&](const painter::FontFamily& family) {
    auto it = bound.families.find(family);
    return it != bound.families.end() && !it->second.empty();
  };
  painter::FontFamily own = painter::FontFamily::named(cell_family_id(name, bold, italic));
  if (usable(own)) return own;
  const FontClass kind = font_class(name);
  // Cambria in bold italic becomes "serif-bold-italic". The suffixes must be added in this order
  // to match the names in fixed_family_names.
  std::string fixed = kind == FontClass::Mono ? "mono" : kind == FontClass::Serif ? "serif" : "cell";
  if (bold) fixed += "-bold";
  if (italic) fixed += "-italic";
  painter::FontFamily by_class = painter::FontFamily::named(std::move(fixed));
  if (usable(by_class)) return by_class;
  return painter::FontFamily::proportional();
}

std::vector<std::string> register_system_family(painter::FontSetup& setup, const std::string& name,
                                                const std::vector<SystemFontFace>& faces) {
  // The proportional chain is copied before anything is registered; without such a family the tail
  // is empty.
  std::vector<std::string> proportional;
  if (auto it = setup.families.find(painter::FontFamily::proportional()); it != setup.families.end())
    proportional = it->second;
  return register_system_family(setup, name, faces, proportional);
}

std::vector<std::string> register_system_family(painter::FontSetup& setup, const std::string& name,
                                                const std::vector<SystemFontFace>& faces,
                                                const std::vector<std::string>& tail) {
  std::vector<std::string> ids;
  if (faces.empty()) return ids;

  auto regular = [&]() -> const SystemFontFace* {
    return first(faces, [](const SystemFontFace& f) { return !f.italic && is_regular_weight(f); });
  };
  auto upright_bold = [&] {
    return first(faces, [](const SystemFontFace& f) { return !f.italic && f.weight >= 600; });
  };
  auto italic_light = [&] {
    return first(faces, [](const SystemFontFace& f) { return f.italic && f.weight < 600; });
  };
  auto italic_bold = [&] {
    return first(faces, [](const SystemFontFace& f) { return f.italic && f.weight >= 600; });
  };
  // Every style gets this face behind its own. The list is known not to be empty here, so front()
  // is valid.
  const SystemFontFace* secondary = regular() ? regular() : &faces.front();

  for (int style = 0; style < 4; ++style) {
    bool bold = style == 1 || style == 3, italic = style >= 2;
    const SystemFontFace* primary = nullptr;
    switch (style) {
      case 0:
        primary = regular();
        break;
      case 1:
        primary = upright_bold() ? upright_bold() : regular();
        break;
      case 2:
        primary = italic_light() ? italic_light() : regular();
        break;
      case 3:
        // Bold italic prefers a bold upright face to a light italic one, so the weight is kept
        // before the slant.
        primary = italic_bold()    ? italic_bold()
                  : upright_bold() ? upright_bold()
                  : italic_light() ? italic_light()
                                   : regular();
        break;
    }
    // Reached when the font has neither the wanted style nor a regular face, such as a family with
    // a single light face.
    if (!primary) primary = &faces.front();
    std::vector<std::string> chain;
    for (const SystemFontFace* f : {primary, secondary}) {
      std::string key = "fnt-src:" + name + ":" + file_name(f->path) + ":" + std::to_string(f->face_index);
      // For the regular style both pointers are usually the same face, which must stand in the
      // chain once.
      if (std::find(chain.begin(), chain.end(), key) != chain.end()) continue;
      // The styles share faces, so a file already loaded under this key is not read again.
      if (!setup.fonts.count(key)) {
        std::optional<std::vector<uint8_t>> bytes = read_font_file(f->path);
        // An unreadable file drops only this face; the other one can still carry the style.
        if (!bytes) continue;
        setup.fonts[key] = painter::FontSource::from_owned(std::move(*bytes), f->face_index);
      }
      chain.push_back(key);
    }
    // The tail alone does not make a family: it would hide the class fallback of font_family_for
    // behind an id that has none of the font's own faces.
    if (chain.empty()) continue;
    chain.insert(chain.end(), tail.begin(), tail.end());
    std::string id = cell_family_id(name, bold, italic);
    setup.families[painter::FontFamily::named(id)] = std::move(chain);
    ids.push_back(std::move(id));
  }
  return ids;
}

std::vector<std::string> register_system_family(painter::FontSetup& setup, const std::string& name) {
  return register_system_family(setup, name, faces_of_family(name));
}

}  // namespace sysfonts
