/*
 * Builds a GlyphLibrary from JSON text, optionally on top of a base library. The base supplies
 * starting themes and stroke and grid settings, and its icons can be borrowed by name, but they
 * are not copied over wholesale. load_glyph_library reads settings, themes, groups, icons and then
 * aliases, passing one error list down through the readers. A bad part is recorded there and
 * replaced or skipped, so the rest still loads.
 */
#include "ui/icons/glyph_library.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace ui {
namespace {

using Json = nlohmann::json;

constexpr PaintColor kMagenta{255, 0, 255, 255};

bool has_members(const Json& v) { return v.is_object() && !v.empty(); }

std::string text_or_empty(const Json& obj, const char* key) {
  auto it = obj.find(key);
  return it != obj.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// An absent theme gives nullopt without an error, which lets the caller keep the base's theme. A
// theme that is present replaces the base's as a whole: a missing or malformed colour turns
// magenta and is reported, and is not taken from the base.
std::optional<IconTheme> read_theme(const Json& root, const char* name, std::vector<std::string>& errors) {
  if (!has_members(root)) return std::nullopt;
  auto themes = root.find("themes");
  if (themes == root.end() || !has_members(*themes)) return std::nullopt;
  auto it = themes->find(name);
  if (it == themes->end()) return std::nullopt;
  const Json& t = *it;
  IconTheme theme;
  // `slots` and `keys` are parallel arrays, so a new colour needs the same position in both and a
  // higher loop limit.
  PaintColor* slots[] = {&theme.main,  &theme.accent,    &theme.muted,        &theme.soft,
                         &theme.hover, &theme.active_bg, &theme.active_border};
  const char* keys[] = {"main", "accent", "muted", "soft", "hover", "active_bg", "active_border"};
  for (size_t i = 0; i < 7; ++i) {
    std::string text = t.is_object() ? text_or_empty(t, keys[i]) : std::string();
    auto c = parse_colour(text);
    if (c) {
      *slots[i] = *c;
    } else {
      *slots[i] = kMagenta;
      errors.push_back(fmt::format("theme {}.{}: {}", name, keys[i], c.error()));
    }
  }
  theme.disabled_alpha = 0.4f;
  if (t.is_object()) {
    auto a = t.find("disabled_alpha");
    if (a != t.end() && a->is_number()) theme.disabled_alpha = float(a->get<double>());
  }
  return theme;
}

// A bad command is reported and dropped, while the others keep their order, so an icon can still
// be drawn in part.
std::vector<GlyphCommand> read_commands(const Json& arr, const std::string& name,
                                        std::vector<std::string>& errors) {
  std::vector<GlyphCommand> out;
  for (const Json& e : arr) {
    if (!e.is_string()) {
      errors.push_back(fmt::format("icon {}: a command is not a string", name));
      continue;
    }
    auto cmd = parse_glyph_path(e.get_ref<const std::string&>());
    if (cmd) {
      out.push_back(std::move(*cmd));
    } else {
      errors.push_back(fmt::format("icon {}: {}", name, cmd.error()));
    }
  }
  return out;
}

// An icon either borrows a glyph from `base` or brings its own commands. A non-empty "shared"
// string chooses borrowing, even when the name is then not found.
Glyph read_icon(const std::string& name, const Json& v, const GlyphLibrary* base,
                std::vector<std::string>& errors) {
  Glyph glyph;
  auto shared = v.is_object() ? v.find("shared") : v.end();
  if (v.is_object() && shared != v.end() && shared->is_string() &&
      !shared->get_ref<const std::string&>().empty()) {
    const std::string& s = shared->get_ref<const std::string&>();
    // The default iterator only gives the conditional a type when there is no base; the test of
    // `base` below comes first, so it is never compared.
    auto found = base ? base->icons.find(s) : decltype(base->icons)::const_iterator();
    if (base && found != base->icons.end()) {
      if (v.contains("d") || v.contains("small") || v.contains("big"))
        errors.push_back(fmt::format("icon {}: a shared glyph ({}) has no drawing of its own", name, s));
      // The whole base glyph is copied, including its size variants and `from`; only `shared`, and
      // `g` if one is given, are overwritten. Any drawing in the entry itself is ignored, as the
      // error says.
      glyph = found->second;
      glyph.shared = s;
      std::string g = text_or_empty(v, "g");
      if (!g.empty()) glyph.g = std::move(g);
    } else {
      // The glyph stays without commands here, so the check at the end adds a "no drawing" error
      // as well.
      errors.push_back(fmt::format("icon {}: no shared glyph {}", name, s));
      glyph.g = text_or_empty(v, "g");
      glyph.shared = s;
    }
  } else if (v.is_object()) {
    glyph.g = text_or_empty(v, "g");
    glyph.from = text_or_empty(v, "from");
    auto d = v.find("d");
    if (d != v.end() && d->is_array()) glyph.d = read_commands(*d, name, errors);
    auto small = v.find("small");
    // An empty array still sets the optional, which keeps it distinct from an absent variant.
    if (small != v.end() && small->is_array()) glyph.small = read_commands(*small, name, errors);
    auto big = v.find("big");
    if (big != v.end() && big->is_array()) glyph.big = read_commands(*big, name, errors);
  }
  // Only `d` counts: an icon with just a small or big variant is reported too.
  if (glyph.d.empty()) errors.push_back(fmt::format("icon {}: no drawing", name));
  return glyph;
}

}  // namespace

core::Result<PaintColor> parse_colour(std::string_view text) {
  std::string_view rest = text;
  while (!rest.empty() && rest[0] == '#') rest.remove_prefix(1);
  auto bad = [&] { return core::fail(fmt::format("bad colour `{}`", text)); };
  if (rest.size() != 6 && rest.size() != 8) return bad();
  // Alpha starts at 255, so six digits give an opaque colour.
  uint8_t bytes[4] = {0, 0, 0, 255};
  for (size_t i = 0; i < rest.size(); ++i) {
    char c = rest[i];
    int v = c >= '0' && c <= '9'   ? c - '0'
            : c >= 'a' && c <= 'f' ? c - 'a' + 10
            : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                   : -1;
    if (v < 0) return bad();
    // The even digit overwrites the byte and the odd one fills its low half. For the alpha "2E", 2
    // replaces the default 255 with 32, then E (14) makes it 46.
    bytes[i / 2] = i % 2 ? uint8_t(bytes[i / 2] | v) : uint8_t(v << 4);
  }
  return PaintColor::from_straight_alpha(bytes[0], bytes[1], bytes[2], bytes[3]);
}

GlyphLibrary load_glyph_library(std::string_view text, const GlyphLibrary* base) {
  GlyphLibrary lib;
  // Copied before parsing, so these values hold even if the text turns out to be invalid.
  if (base) {
    lib.light = base->light;
    lib.dark = base->dark;
    lib.grid = base->grid;
    lib.stroke = base->stroke;
    lib.stroke_big = base->stroke_big;
    lib.heavy = base->heavy;
  }
  Json root;
  try {
    root = Json::parse(text);
  } catch (const Json::exception& e) {
    lib.errors.push_back(fmt::format("icons.json: {}", e.what()));
    return lib;
  }
  if (has_members(root)) {
    auto number = [&](const char* key, float& out) {
      auto it = root.find(key);
      if (it != root.end() && it->is_number()) out = float(it->get<double>());
    };
    number("grid", lib.grid);
    number("stroke", lib.stroke);
    number("stroke_big", lib.stroke_big);
    number("heavy", lib.heavy);
  }
  // Written as a negation so that a NaN is raised to 1 as well; `grid < 1` would let it through.
  if (!(lib.grid >= 1)) lib.grid = 1;
  // A differing grid is reported but kept. A text without "grid" has inherited the base's value.
  if (base && lib.grid != base->grid)
    lib.errors.push_back(fmt::format("grid {} differs from the shared library's {}", lib.grid, base->grid));

  if (auto t = read_theme(root, "light", lib.errors)) lib.light = t;
  if (auto t = read_theme(root, "dark", lib.errors)) lib.dark = t;
  if (!lib.light || !lib.dark) lib.errors.push_back("themes: light and dark are both required");
  if (!root.is_object()) return lib;

  auto groups = root.find("groups");
  if (groups != root.end() && groups->is_object()) {
    for (auto& [id, label] : groups->items())
      lib.groups.emplace_back(id, label.is_string() ? label.get<std::string>() : id);
  }
  auto icons = root.find("icons");
  if (icons != root.end() && has_members(*icons)) {
    // nlohmann::json keeps object members sorted by key, so `order` lists the icons by name and
    // not as they stand in the text.
    for (auto& [name, value] : icons->items()) {
      lib.icons[name] = read_icon(name, value, base, lib.errors);
      lib.order.push_back(name);
    }
  }
  auto map = root.find("map");
  if (map != root.end() && has_members(*map)) {
    for (auto& [alias, value] : map->items()) {
      // Aliases are checked against the icons loaded just above, so this step must follow them. A
      // target that exists only in the base is refused.
      if (value.is_string() && lib.icons.count(value.get_ref<const std::string&>())) {
        lib.map[alias] = value.get<std::string>();
      } else {
        lib.errors.push_back(fmt::format("map {}: no icon {}", alias, value.dump()));
      }
    }
  }
  return lib;
}

}  // namespace ui
