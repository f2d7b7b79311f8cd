/*
 * Sets the workbook's theme from a named preset or from twelve colours sent with the command.
 * Parameters are read and the colours settled before the edit begins, so an unknown preset name is
 * reported without an edit being started. The edit body then just assigns the name, the colours
 * and the fonts that were sent.
 */
#include "engine/cmd/page_setup/page_theme.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "core/ascii.h"
#include "engine/engine.h"
#include "engine/params.h"
#include "engine/transaction.h"

namespace engine {
namespace {

// The command looks a name up here without regard to ASCII case. "Quorlin" must stay in the table,
// because it is the fallback name, and the command's doc text lists the names by hand.
constexpr PageThemePreset kPresets[] = {
    {"Quorlin",
     {0xFFFFFF, 0x000000, 0xE8E8E8, 0x0E2841, 0x156082, 0xE97132, 0x196B24, 0x0F9ED5, 0xA02B93, 0x4EA72E,
      0x467886, 0x96607D}},
    {"Slate",
     {0xFFFFFF, 0x1F2328, 0xEEF1F4, 0x3B4652, 0x4F6D8A, 0x8AA1B8, 0xC27C4C, 0x6F9A72, 0x9D6C9B, 0xD3B25A,
      0x2F6FB0, 0x7A5C8F}},
    {"Meadow",
     {0xFFFFFF, 0x16241A, 0xEEF4EA, 0x2E4A33, 0x4D8B3F, 0x9BC53D, 0xE4B33A, 0x2E8C83, 0xC4643C, 0x7B6A9E,
      0x2B7A57, 0x6E7F3A}},
    {"Ember",
     {0xFFFFFF, 0x2A1A14, 0xF6EEE8, 0x5A2E1E, 0xD9532B, 0xF2994A, 0xF2C94C, 0x8C3B2E, 0x4A6FA5, 0x6F8F4E,
      0xB5472A, 0x8C6A5A}},
    {"Ocean",
     {0xFFFFFF, 0x0B1E2D, 0xE8F1F7, 0x123A5A, 0x1F78B4, 0x33A6CC, 0x52C7B8, 0x3B5BA5, 0xF2A65A, 0x8E6CB8,
      0x1A6FA8, 0x6A7FB0}},
    {"Orchid",
     {0xFFFFFF, 0x24152B, 0xF3EDF6, 0x4B2C5E, 0x8E44AD, 0xC56CF0, 0xF78FB3, 0x3DC1D3, 0xF5CD79, 0x63CDDA,
      0x7E3FA0, 0xB066B0}},
    {"Graphite",
     {0xFFFFFF, 0x111111, 0xEDEDED, 0x333333, 0x595959, 0x7F7F7F, 0xA5A5A5, 0x3C78D8, 0xCC4125, 0x6AA84F,
      0x3C78D8, 0x8E7CC3}},
};

// "#"s dropped, then hexadecimal digits with an optional "+"; kept to the
// colour's 24 bits, since a theme colour has no alpha.
std::optional<uint32_t> theme_color_text(std::string_view text) {
  while (!text.empty() && text.front() == '#') text.remove_prefix(1);
  // One sign is taken, and only after the "#"s: "#+FF" reads as 0xFF, while "+#FF" fails at the
  // "#".
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  // A lone "#" or "+" is no colour; without this test it would read as black.
  if (text.empty()) return std::nullopt;
  // Before each step v is at most 32 bits, so multiplying by 16 and adding a digit cannot overflow
  // 64 bits.
  uint64_t v = 0;
  for (char c : text) {
    int d = c >= '0' && c <= '9'   ? c - '0'
            : c >= 'a' && c <= 'f' ? c - 'a' + 10
            : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                   : -1;
    if (d < 0) return std::nullopt;
    v = v * 16 + uint64_t(d);
    // The limit is on the value, not the digit count: "1FFFFFFFF" is refused, but leading zeros
    // may be of any number.
    if (v > 0xFFFFFFFFull) return std::nullopt;
  }
  // The top byte of eight digits is dropped, so "80FF0000" gives 0xFF0000. Short text is not
  // widened: "F00" gives 0x000F00.
  return uint32_t(v) & 0xFFFFFF;
}

}  // namespace

// The span views a static table, so it stays valid for the whole run.
std::span<const PageThemePreset> page_theme_presets() { return kPresets; }

CommandResult cmd_page_layout_theme(Engine& engine, const nlohmann::json& params) {
  const std::string name(params_str(params, "name").value_or("Quorlin"));
  std::vector<uint32_t> colors;
  // Entries that are not strings or do not read as a colour are dropped silently, so the count
  // tested below is of colours read, not entries sent.
  if (params.is_object())
    if (auto it = params.find("colors"); it != params.end() && it->is_array())
      for (const auto& e : *it)
        if (e.is_string())
          if (auto c = theme_color_text(e.get_ref<const std::string&>())) colors.push_back(*c);
  std::array<uint32_t, 12> chosen{};
  // Exactly twelve colours take precedence, and then the name need not match a preset. With any
  // other count the name decides: eleven readable colours and "Ocean" give the Ocean preset.
  if (colors.size() == 12) {
    std::copy(colors.begin(), colors.end(), chosen.begin());
  } else {
    auto preset = std::find_if(std::begin(kPresets), std::end(kPresets),
                               [&](const PageThemePreset& p) { return core::ascii_iequals(p.name, name); });
    if (preset == std::end(kPresets))
      return invalid_params_error("pageLayout.theme", fmt::format("unknown theme `{}`", name));
    chosen = preset->colors;
  }
  const std::optional<std::string_view> major = params_str(params, "majorFont"),
                                        minor = params_str(params, "minorFont");
  return run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    model::Theme& theme = ctx.workbook.theme.mut();
    // The name is stored as the caller spelled it, so "ocean" keeps its small letter although it
    // matched the preset "Ocean".
    theme.name = name;
    theme.colors = chosen;
    // A font that was not sent leaves the theme's present font, even when the colours change to
    // another preset.
    if (major) theme.major_font = std::string(*major);
    if (minor) theme.minor_font = std::string(*minor);
    return nlohmann::json();
  });
}

namespace commands {

constexpr ParamDef kPageLayoutThemeParams[] = {
    {.name = "name", .type = ParamType::TextOnly, .required = true},
    {.name = "colors", .type = ParamType::Array},
    {.name = "majorFont", .type = ParamType::TextOnly},
    {.name = "minorFont", .type = ParamType::TextOnly},
};
const CommandDef kPageLayoutTheme = {
    .id = "pageLayout.theme",
    .label = "Themes",
    .ribbon = {"Page Layout", "Themes"},
    .doc =
        R"~({name: Quorlin|Slate|Meadow|Ember|Ocean|Orchid|Graphite, colors?: [12 hex], majorFont?, minorFont?})~",
    .params = kPageLayoutThemeParams,
    .journal = true,
    .undo = true,
    .handler = cmd_page_layout_theme,
};

}  // namespace commands

}  // namespace engine
