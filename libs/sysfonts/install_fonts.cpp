#include "sysfonts/install_fonts.h"

#include <fmt/format.h>

#include <algorithm>

#include "painter/log.h"
#include "sysfonts/cell_fonts.h"
#include "sysfonts/face_families.h"
#include "sysfonts/font_file.h"
#include "sysfonts/script_fallback.h"
#include "sysfonts/system_fonts.h"

namespace sysfonts {
namespace {

constexpr std::string_view kTarget = "theme";

// What follows a family's own faces: the embedded text face, the faces of
// other scripts, then every face of symbols and emoji. A symbol face covers
// some kana and kanji in a smaller design of its own, so it never stands
// before the script faces that have them.
std::vector<std::string> fallback_tail(const std::vector<std::string>& builtin,
                                       const std::vector<std::string>& script_keys,
                                       const std::vector<std::string>& symbol_keys) {
  std::vector<std::string> tail, symbols;
  for (const std::string& key : builtin)
    (painter::is_default_symbol_face(key) ? symbols : tail).push_back(key);
  tail.insert(tail.end(), script_keys.begin(), script_keys.end());
  tail.insert(tail.end(), symbols.begin(), symbols.end());
  tail.insert(tail.end(), symbol_keys.begin(), symbol_keys.end());
  return tail;
}

}  // namespace

std::shared_ptr<const painter::FontSource> load_first_font(const std::vector<FontCandidate>& candidates,
                                                           const FontEnvironment& env) {
  for (const FontCandidate& c : candidates) {
    std::optional<std::vector<uint8_t>> bytes = read_font_file(env.root + c.path);
    if (!bytes) continue;
    if (!font_face_usable(*bytes, c.face_index)) {
      painter::log_warning(
          kTarget, fmt::format("skipping font {} (face {}): not a font file the interface can read", c.path,
                               c.face_index));
      continue;
    }
    return painter::FontSource::from_owned(std::move(*bytes), c.face_index);
  }
  return nullptr;
}

painter::FontSetup install_fonts(bool japanese, const std::vector<std::string>& workbook_fonts,
                                 const FontEnvironment& env) {
  using painter::FontFamily;
  painter::FontSetup setup = painter::font_setup_default();
  auto chain_of = [&](const FontFamily& f) {
    auto it = setup.families.find(f);
    return it == setup.families.end() ? std::vector<std::string>{} : it->second;
  };
  const std::vector<std::string> builtin_proportional = chain_of(FontFamily::proportional());
  const std::vector<std::string> builtin_monospace = chain_of(FontFamily::monospace());

  std::vector<std::string> script_keys, symbol_keys;
  {
    std::vector<std::string> used_paths;
    for (const FallbackFamily& family : fallback_fonts(!japanese, env)) {
      for (const FontCandidate& c : family.candidates) {
        if (std::find(used_paths.begin(), used_paths.end(), c.path) != used_paths.end()) break;
        if (auto face = load_first_font({c}, env)) {
          setup.fonts[family.key] = std::move(face);
          (family.symbols ? symbol_keys : script_keys).push_back(family.key);
          used_paths.push_back(c.path);
          break;
        }
      }
    }
  }
  const std::vector<std::string> proportional_tail =
      fallback_tail(builtin_proportional, script_keys, symbol_keys);
  const std::vector<std::string> monospace_tail = fallback_tail(builtin_monospace, script_keys, symbol_keys);

  for (const std::string& name : fixed_family_names()) {
    std::vector<std::string> chain;
    if (auto face = load_first_font(fixed_family_candidates(name, env), env)) {
      setup.fonts["sys-" + name] = std::move(face);
      chain.push_back("sys-" + name);
    } else if (name == "ui-bold") {
      chain.push_back("sys-ui");
    } else if (name.rfind("cell-", 0) == 0) {
      chain.push_back("sys-cell");
    } else if (name.rfind("serif-", 0) == 0) {
      chain.push_back("sys-serif");
    } else if (name.rfind("mono-", 0) == 0) {
      chain.push_back("sys-mono");
    }
    const auto& tail = name.rfind("mono", 0) == 0 ? monospace_tail : proportional_tail;
    chain.insert(chain.end(), tail.begin(), tail.end());
    std::erase_if(chain, [&](const std::string& key) { return !setup.fonts.count(key); });
    setup.families[FontFamily::named(name)] = std::move(chain);
  }

  // A workbook font draws what it lacks (another script, symbols) in the
  // faces the fixed families fall back to.
  const std::vector<std::string>& workbook_tail = proportional_tail;
  auto faces_of = [&](const std::string& family) {
    return env.system_list ? faces_of_family(*env.system_list, family) : faces_of_family(family);
  };
  std::vector<std::string> installed = env.system_list
                                           ? installed_font_names(*env.system_list, workbook_fonts)
                                           : installed_font_names(workbook_fonts);
  for (const std::string& name : installed)
    register_system_family(setup, name, faces_of(name), workbook_tail);
  // A workbook font that is not installed is drawn in the faces print
  // measures it with: its substitute of the same widths, else its class's.
  for (const std::string& name : workbook_fonts) {
    if (name.empty() || !faces_of(name).empty()) continue;
    const FaceFamily& own = face_families()[face_family_of(name)];
    std::vector<SystemFontFace> faces = faces_of(std::string(own.substitute));
    if (faces.empty()) faces = faces_of(std::string(face_families()[size_t(own.font_class)].substitute));
    register_system_family(setup, name, faces, workbook_tail);
  }

  if (setup.fonts.count("sys-cell")) {
    for (const std::string& name : fixed_family_names()) {
      if (name.rfind("cell", 0) == 0) continue;
      std::vector<std::string>& chain = setup.families[FontFamily::named(name)];
      if (std::find(chain.begin(), chain.end(), "sys-cell") != chain.end()) continue;
      // Right after the text faces, before other scripts and symbols.
      auto at = std::find_if(chain.begin(), chain.end(), [&](const std::string& k) {
        return painter::is_default_symbol_face(k) ||
               std::find(script_keys.begin(), script_keys.end(), k) != script_keys.end() ||
               std::find(symbol_keys.begin(), symbol_keys.end(), k) != symbol_keys.end();
      });
      chain.insert(at, "sys-cell");
    }
  }

  setup.families[FontFamily::proportional()] = setup.families[FontFamily::named("ui")];
  // What no chain draws, fontconfig finds among the installed fonts; a set-up
  // read from a folder of its own (a test's) stays within it.
  if (env.root == font_sysroot()) setup.char_fallback = fallback_font_source;

  std::vector<std::string> unusable;
  for (const auto& [key, source] : setup.fonts)
    if (!font_face_usable(source->bytes, source->face_index)) unusable.push_back(key);
  for (const std::string& key : unusable) {
    painter::log_warning(kTarget, fmt::format("dropping font {}: the interface cannot parse it", key));
    setup.fonts.erase(key);
  }
  if (!unusable.empty()) {
    for (auto& [family, chain] : setup.families)
      std::erase_if(chain, [&](const std::string& k) {
        return std::find(unusable.begin(), unusable.end(), k) != unusable.end();
      });
  }

  return setup;
}

}  // namespace sysfonts
