/*
 * Draws the page on which a number format is chosen and keeps its state, a NumberFormatState, in
 * step with the resulting format code. Some categories have their code built from controls such as
 * decimals, separator, symbol and negative style; the others take it from a list or from typed
 * text. The state is read from JSON or derived from an existing code, edited in place by the
 * widgets, and written back as JSON. The page rebuilds the code before it draws the sample and
 * again after the controls, so state.code is current when it returns.
 */
#include "ui/dialogs/bodies/number_page.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>

#include "core/number_locale.h"
#include "desktop/ui_state.h"
#include "numfmt/format_cache.h"
#include "numfmt/format_presets.h"
#include "numfmt/format_value.h"
#include "numfmt/number_settings.h"
#include "toolkit/combo_box.h"
#include "toolkit/drag_number.h"
#include "toolkit/scroll_area.h"
#include "toolkit/text_edit.h"
#include "ui/dialogs/dialog_view.h"
#include "ui/gui_state.h"
#include "ui/widgets/dialog_columns.h"
#include "ui/widgets/dialog_lists.h"
#include "ui/widgets/list_bodies.h"

namespace ui {

namespace {

using Json = nlohmann::json;
using numfmt::FormatCategory;
using painter::PaintColor;

// Shown in this order. The size 37 also appears in the type that custom_format_code_entries
// returns, so a new code means changing both. In ordinary string literals a question mark is
// escaped where two of them before a slash would form a trigraph.
constexpr std::array<std::string_view, 37> kCustomCodes = {
    "General",
    "0",
    "0.00",
    "#,##0",
    "#,##0.00",
    "#,##0_);(#,##0)",
    "#,##0_);[Red](#,##0)",
    "#,##0.00_);(#,##0.00)",
    "#,##0.00_);[Red](#,##0.00)",
    R"("$"#,##0_);\("$"#,##0\))",
    R"("$"#,##0_);[Red]\("$"#,##0\))",
    R"("$"#,##0.00_);\("$"#,##0.00\))",
    R"("$"#,##0.00_);[Red]\("$"#,##0.00\))",
    "0%",
    "0.00%",
    "0.00E+00",
    "##0.0E+0",
    "# ?/?",
    "# ?\?/??",
    "m/d/yyyy",
    "d-mmm-yy",
    "d-mmm",
    "mmm-yy",
    "h:mm AM/PM",
    "h:mm:ss AM/PM",
    "h:mm",
    "h:mm:ss",
    "m/d/yyyy h:mm",
    "mm:ss",
    "mm:ss.0",
    "@",
    "[h]:mm:ss",
    R"(_("$"* #,##0_);_("$"* \(#,##0\);_("$"* "-"_);_(@_))",
    R"(_(* #,##0_);_(* \(#,##0\);_(* "-"_);_(@_))",
    R"(_("$"* #,##0.00_);_("$"* \(#,##0.00\);_("$"* "-"??_);_(@_))",
    R"(_(* #,##0.00_);_(* \(#,##0.00\);_(* "-"??_);_(@_))",
    "#,##0 [$\xE2\x82\xAB-42A]",
};

struct FractionEntry {
  std::string_view label;
  std::string_view code;
};
// The first entry is the default when the user switches to fractions. The labels are translated
// when shown, while the codes are used as they are.
constexpr std::array<FractionEntry, 9> kFractions = {{
    {"Up to one digit (1/4)", "# ?/?"},
    {"Up to two digits (21/25)", "# ?\?/??"},
    {"Up to three digits (312/943)", "# ?\?\?/???"},
    {"As halves (1/2)", "# ?/2"},
    {"As quarters (2/4)", "# ?/4"},
    {"As eighths (4/8)", "# ?/8"},
    {"As sixteenths (8/16)", "# ?\?/16"},
    {"As tenths (3/10)", "# ?/10"},
    {"As hundredths (30/100)", "# ?\?/100"},
}};

// Negative and above a thousand, so one sample shows the sign style, the separator and the
// decimals together.
constexpr double kNegativeSample = -1234.1;
// In a serial date the whole part counts days and the fraction gives the time of day, so one value
// serves both the date and the time list.
constexpr double kDateSample = 40982.563136574;
constexpr PaintColor kNegativeRed = PaintColor::from_rgb(192, 0, 0);

// Tells whether the code follows from the controls. For the categories listed here the code was
// picked or typed, and rebuilding it would overwrite that choice.
bool is_built(FormatCategory cat) {
  switch (cat) {
    case FormatCategory::Date:
    case FormatCategory::Time:
    case FormatCategory::Fraction:
    case FormatCategory::Special:
    case FormatCategory::Custom:
      return false;
    default:
      return true;
  }
}

// A negative row stands for no symbol, and a row past the table is treated the same way.
std::optional<size_t> preset_row(int64_t sym) {
  if (sym < 0 || sym >= int64_t(numfmt::kCurrencyPresetCount)) return std::nullopt;
  return size_t(sym);
}

// The category and negative style are passed apart from the state, so the sample list can ask for
// styles the user has not picked.
numfmt::FormatCellsChoice choice_of(const NumberFormatState& s, FormatCategory cat, uint32_t neg) {
  numfmt::FormatCellsChoice c;
  c.category = cat;
  c.decimals = std::min(s.dec, numfmt::kMaxPresetDecimals);
  c.thousands = s.th;
  // The styles run from 0 to 4; a larger number read from JSON falls back to 0 here, while the
  // state keeps it.
  c.negative_style = neg > 4 ? 0 : neg;
  c.currency_row = preset_row(s.sym);
  return c;
}

// An unknown or empty tag falls back to the preset of the current locale, so callers always get
// one.
const core::LocalePreset& presets_locale(std::string_view tag) {
  if (const core::LocalePreset* p = core::parse_locale_tag(tag)) return *p;
  return *core::current_locale().preset;
}

std::vector<std::string> date_or_time_presets(FormatCategory cat, std::string_view tag) {
  const core::LocalePreset& preset = presets_locale(tag);
  return cat == FormatCategory::Time ? numfmt::time_format_presets(preset)
                                     : numfmt::date_format_presets(preset);
}

// No value means the format sets no colour, and the caller then uses the theme's text colour.
// Indexed colours are shown as black.
std::optional<PaintColor> section_color(numfmt::SectionColor color) {
  using numfmt::ColorTag;
  switch (color.tag) {
    case ColorTag::Black:
    case ColorTag::Indexed:
      return PaintColor::from_rgb(0, 0, 0);
    case ColorTag::Blue:
      return PaintColor::from_rgb(0, 0, 255);
    case ColorTag::Cyan:
      return PaintColor::from_rgb(0, 255, 255);
    case ColorTag::Green:
      return PaintColor::from_rgb(0, 128, 0);
    case ColorTag::Magenta:
      return PaintColor::from_rgb(255, 0, 255);
    case ColorTag::Red:
      return PaintColor::from_rgb(255, 0, 0);
    case ColorTag::White:
      return PaintColor::from_rgb(255, 255, 255);
    case ColorTag::Yellow:
      return PaintColor::from_rgb(255, 255, 0);
    case ColorTag::None:
      break;
  }
  return std::nullopt;
}

std::string number_tr(const DialogView& gui, std::string_view text) {
  return translate_owned(gui.settings.language, text);
}

void decimal_places_row(tk::Ui& ui, const DialogView& gui, NumberFormatState& state) {
  ui.horizontal_centered([&](tk::Ui& row) {
    row.label(number_tr(gui, "Decimal places:"));
    tk::drag_number(row, row.make_id("drag_item"), state.dec, 0, numfmt::kMaxPresetDecimals);
  });
}

// The position of a sample is its style number, so the order from negative_number_samples must not
// change.
void negative_list(tk::Ui& ui, const DialogView& gui, NumberFormatState& state, bool date1904) {
  ui.label(number_tr(gui, "Negative numbers:"));
  std::vector<NumberSample> samples = negative_number_samples(state, date1904);
  for (uint32_t style = 0; style < samples.size(); ++style) {
    // Red is decided by the style number here; the colour carried by the sample is not used in
    // this list.
    bool red = style == 1 || style == 2 || style == 4;
    ui.horizontal([&](tk::Ui& row) {
      bool picked = row.radio(state.neg == style, "").clicked;
      tk::Response text =
          red ? row.colored_label(kNegativeRed, samples[style].text) : row.label(samples[style].text);
      // The radio button has no label of its own, so the text beside it is made clickable
      // separately. With |= the call runs even when the button was clicked, so the text is
      // registered on each frame.
      picked |= row.interact(text.rect, row.make_id("nf_neg").with(uint64_t(style)), tk::Sense::click_only())
                    .clicked;
      if (picked) state.neg = style;
    });
  }
}

// Only the symbol row changes here; the code follows when number_page rebuilds it after the
// controls.
void symbol_combo(tk::Ui& ui, const DialogView& gui, NumberFormatState& state) {
  const desktop::Language language = gui.settings.language;
  ui.horizontal([&](tk::Ui& line) {
    line.label(number_tr(gui, "Symbol:"));
    tk::combo_box(line, line.make_id("nf_symbol"), currency_symbol_label(state.sym, language), 220,
                  [&](tk::Ui& list) { currency_symbol_list(list, state.sym, language); });
  });
}

void locale_combo(tk::Ui& ui, const DialogView& gui, NumberFormatState& state) {
  std::string_view shown;
  // An unknown tag leaves the box empty, although the presets then come from the current locale.
  if (const core::LocalePreset* p = core::parse_locale_tag(state.loc)) shown = p->english_name;
  ui.horizontal([&](tk::Ui& line) {
    line.label(number_tr(gui, "Locale (location):"));
    // The list edits a copy, so a change can be noticed and sent through choose_number_locale,
    // which also replaces the code. Editing state.loc directly would leave the code of the old
    // locale in place.
    std::string picked = state.loc;
    tk::combo_box(line, line.make_id("nf_locale"), shown, 220, [&](tk::Ui& list) { locale_list(list, picked); });
    if (picked != state.loc) choose_number_locale(state, picked);
  });
}

void type_list(tk::Ui& ui, const DialogView& gui, NumberFormatState& state, std::string_view style_code,
               bool date1904) {
  ui.label(number_tr(gui, "Type:"));
  if (state.cat == FormatCategory::Custom) {
    // The box and the list below share state.code, so picking a row also fills the box.
    tk::TextEdit(state.code).id(ui.make_id("nf_code")).desired_width(320).show(ui);
  }
  std::vector<NumberTypeEntry> entries = number_type_entries(state, style_code, date1904);
  // Fraction and special labels are fixed phrases. Date and time labels are already formatted
  // samples, and custom labels are the codes themselves, which must stay literal.
  const bool translated = state.cat == FormatCategory::Fraction || state.cat == FormatCategory::Special;
  // Kept in its own vector that outlives the list call; it is complete before rows is filled from
  // it.
  std::vector<std::string> labels;
  labels.reserve(entries.size());
  for (const NumberTypeEntry& e : entries) labels.push_back(translated ? number_tr(gui, e.label) : e.label);
  std::vector<FormatListEntry> rows;
  rows.reserve(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) rows.push_back({labels[i], entries[i].code});
  tk::ScrollArea::vertical().id_salt("nf_list").max_height(180).show(
      ui, [&](tk::Ui& list) { number_format_list(list, rows, state.code); });
}

void category_details(tk::Ui& ui, const DialogView& gui, NumberFormatState& state,
                      std::string_view style_code, bool date1904) {
  auto note = [&](std::string_view text) { ui.label_wrapped(number_tr(gui, text)); };
  switch (state.cat) {
    case FormatCategory::General:
      note("General format cells have no specific number format.");
      break;
    case FormatCategory::Number: {
      decimal_places_row(ui, gui, state);
      std::string label = number_tr(gui, "Use 1000 Separator") + " (" +
                          numfmt::separator_display_name(core::current_locale().group_separator) + ")";
      ui.checkbox(state.th, label);
      negative_list(ui, gui, state, date1904);
      note(
          "Number is used for general display of numbers. Currency and Accounting offer specialized "
          "formatting for monetary value.");
      break;
    }
    case FormatCategory::Currency:
      decimal_places_row(ui, gui, state);
      symbol_combo(ui, gui, state);
      negative_list(ui, gui, state, date1904);
      note(
          "Currency formats are used for general monetary values. Use Accounting formats to align decimal "
          "points in a column.");
      break;
    case FormatCategory::Accounting:
      decimal_places_row(ui, gui, state);
      symbol_combo(ui, gui, state);
      note("Accounting formats line up the currency symbols and decimal points in a column.");
      break;
    case FormatCategory::Date:
    case FormatCategory::Time:
      // The list is drawn before the locale box, so a newly picked locale changes the listed types
      // from the next frame on.
      type_list(ui, gui, state, style_code, date1904);
      locale_combo(ui, gui, state);
      note(
          "Types that begin with an asterisk (*) respond to changes in regional date and time settings. "
          "Types "
          "without an asterisk are not affected by regional settings.");
      break;
    case FormatCategory::Percentage:
      decimal_places_row(ui, gui, state);
      note("Percentage formats multiply the cell value by 100 and display the result with a percent symbol.");
      break;
    case FormatCategory::Fraction:
      type_list(ui, gui, state, style_code, date1904);
      break;
    case FormatCategory::Scientific:
      decimal_places_row(ui, gui, state);
      break;
    case FormatCategory::Text:
      note(
          "Text format cells are treated as text even when a number is in the cell. The cell is displayed "
          "exactly as entered.");
      break;
    case FormatCategory::Special:
      type_list(ui, gui, state, style_code, date1904);
      note("Special formats are useful for tracking list and database values.");
      break;
    case FormatCategory::Custom:
      type_list(ui, gui, state, style_code, date1904);
      note("Type the number format code, using one of the existing codes as a starting point.");
      break;
  }
}

}  // namespace

std::span<const std::string_view, 37> custom_format_code_entries() { return kCustomCodes; }

// Starts from defaults and takes over each member that has the right type, so missing or odd JSON
// never fails. Without a stored code the style's own code is used.
NumberFormatState read_number_format_state(const Json& nf, std::string_view style_code) {
  NumberFormatState s;
  s.loc = std::string(core::current_locale().preset->tag);
  s.code = std::string(style_code);
  if (!nf.is_object()) return s;
  if (auto it = nf.find("cat"); it != nf.end() && it->is_string())
    if (std::optional<FormatCategory> cat = numfmt::category_from_name(it->get_ref<const std::string&>()))
      s.cat = *cat;
  // The limit is applied while the number is still 64 bits wide. Narrowed first, 4294967298 would
  // become 2 and look like a valid setting.
  if (auto it = nf.find("dec"); it != nf.end() && it->is_number_integer() && it->get<int64_t>() >= 0)
    s.dec = uint32_t(std::min<uint64_t>(it->get<uint64_t>(), numfmt::kMaxPresetDecimals));
  if (auto it = nf.find("th"); it != nf.end() && it->is_boolean()) s.th = it->get<bool>();
  // Only cut to what the field can hold; choice_of deals with numbers above 4.
  if (auto it = nf.find("neg"); it != nf.end() && it->is_number_integer() && it->get<int64_t>() >= 0)
    s.neg = uint32_t(std::min<uint64_t>(it->get<uint64_t>(), UINT32_MAX));
  // Unsigned values are capped at the signed maximum, since a plain conversion could turn a huge
  // row into a negative one.
  if (auto it = nf.find("sym"); it != nf.end() && it->is_number_integer()) {
    // A row beyond the table is kept as read and shown as "None".
    s.sym = it->is_number_unsigned() ? int64_t(std::min<uint64_t>(it->get<uint64_t>(), INT64_MAX))
                                     : it->get<int64_t>();
  }
  if (auto it = nf.find("loc"); it != nf.end() && it->is_string()) s.loc = it->get<std::string>();
  if (auto it = nf.find("code"); it != nf.end() && it->is_string()) s.code = it->get<std::string>();
  return s;
}

// Writes the keys that read_number_format_state reads, with the category as its name rather than
// its number.
Json number_format_state_json(const NumberFormatState& s) {
  return Json{{"cat", numfmt::format_category_name(s.cat)},
              {"dec", s.dec},
              {"th", s.th},
              {"neg", s.neg},
              {"sym", s.sym},
              {"loc", s.loc},
              {"code", s.code}};
}

// Works backwards from a format code to the controls and keeps the code exactly as given, even
// where the controls could not express it.
NumberFormatState derive_number_format_state(std::string_view code) {
  numfmt::FormatCellsChoice choice = numfmt::format_code_to_dialog_state(code);
  NumberFormatState s;
  s.cat = choice.category;
  s.dec = std::min(choice.decimals, numfmt::kMaxPresetDecimals);
  s.th = choice.thousands;
  s.neg = choice.negative_style;
  s.code = std::string(code);
  if (s.cat == FormatCategory::Currency || s.cat == FormatCategory::Accounting) {
    // The symbol found in the code counts here; -1 means it matched no preset.
    s.sym = choice.currency_row ? int64_t(*choice.currency_row) : -1;
  } else {
    // Codes of other categories carry no symbol choice, so the locale's currency is set ready for
    // a later switch to Currency or Accounting.
    size_t row = numfmt::locale_currency_preset(core::current_locale());
    s.sym = row < numfmt::kCurrencyPresetCount ? int64_t(row) : -1;
  }
  // A date or time code decides its own locale; the rest start from the current one.
  if (s.cat == FormatCategory::Date || s.cat == FormatCategory::Time)
    s.loc = std::string(numfmt::locale_preset_of_code(code).tag);
  else
    s.loc = std::string(core::current_locale().preset->tag);
  return s;
}

void choose_number_category(NumberFormatState& state, FormatCategory cat) {
  // Choosing the open category again must not replace a type already picked with the first preset.
  if (state.cat == cat) return;
  state.cat = cat;
  switch (cat) {
    case FormatCategory::Date:
    case FormatCategory::Time: {
      std::vector<std::string> presets = date_or_time_presets(cat, state.loc);
      // These categories need a code from their own list, so the first entry is taken. Custom
      // falls to the default branch and keeps the present code as a starting point.
      state.code = presets.empty() ? std::string() : presets.front();
      break;
    }
    case FormatCategory::Fraction:
      state.code = std::string(kFractions[0].code);
      break;
    case FormatCategory::Special:
      state.code = std::string(numfmt::special_formats()[0].code);
      break;
    default:
      break;
  }
  // Does nothing for dates, times, fractions and special formats, so the code just set survives.
  regenerate_number_code(state);
}

// The tag is stored for each category, but the code is replaced only for dates and times; a
// fraction code, for example, stays as it is.
void choose_number_locale(NumberFormatState& state, std::string_view tag) {
  state.loc = std::string(tag);
  if (state.cat != FormatCategory::Date && state.cat != FormatCategory::Time) return;
  std::vector<std::string> presets = date_or_time_presets(state.cat, tag);
  state.code = presets.empty() ? std::string() : presets.front();
}

void regenerate_number_code(NumberFormatState& state) {
  // The page calls this on every frame, so without this test a typed custom code could be lost.
  if (!is_built(state.cat)) return;
  // When no code can be built from the choice, the previous one stays.
  if (std::optional<std::string> code = numfmt::format_cells_code(choice_of(state, state.cat, state.neg)))
    state.code = std::move(*code);
}

std::vector<NumberTypeEntry> number_type_entries(const NumberFormatState& state, std::string_view style_code,
                                                 bool date1904) {
  std::vector<NumberTypeEntry> out;
  switch (state.cat) {
    case FormatCategory::Fraction:
      for (const FractionEntry& f : kFractions) out.push_back({std::string(f.label), std::string(f.code)});
      break;
    case FormatCategory::Special:
      for (const numfmt::SpecialFormat& f : numfmt::special_formats())
        out.push_back({std::string(f.label), std::string(f.code)});
      break;
    case FormatCategory::Custom: {
      for (std::string_view c : kCustomCodes) out.push_back({std::string(c), std::string(c)});
      // A style code outside the fixed list is added at the end, so the user can return to it
      // after trying others.
      if (std::find(kCustomCodes.begin(), kCustomCodes.end(), style_code) == kCustomCodes.end())
        out.push_back({std::string(style_code), std::string(style_code)});
      break;
    }
    case FormatCategory::Date:
    case FormatCategory::Time:
      for (std::string& code : date_or_time_presets(state.cat, state.loc)) {
        numfmt::SharedFormat format = numfmt::compiled_format(code);
        // The asterisk marks types that follow the regional settings. A currency tag is also a
        // regional kind but says nothing about dates, so it is left out.
        bool regional = format->regional_kind && *format->regional_kind != numfmt::RegionalKind::Currency;
        std::string label = regional ? "*" : "";
        label += numfmt::format_value(core::Value::number(kDateSample), format, date1904).text;
        // The code is moved only now, because compiling the format above still needed it.
        out.push_back({std::move(label), std::move(code)});
      }
      break;
    default:
      break;
  }
  return out;
}

// An empty cell, or a format that yields no text, is shown as a single space.
NumberSample number_sample(const core::Value& value, std::string_view code, bool date1904) {
  NumberSample out{" ", std::nullopt};
  if (value.is_empty()) return out;
  numfmt::FormattedValue f = numfmt::format_value(value, numfmt::compiled_format(code), date1904);
  if (!f.text.empty()) out.text = std::move(f.text);
  out.color = section_color(f.color);
  return out;
}

std::vector<NumberSample> negative_number_samples(const NumberFormatState& state, bool date1904) {
  // Currency samples carry the chosen symbol; any other category is sampled as a plain number.
  FormatCategory cat =
      state.cat == FormatCategory::Currency ? FormatCategory::Currency : FormatCategory::Number;
  std::vector<NumberSample> out;
  // Five rounds match the styles 0 to 4 that choice_of accepts.
  for (uint32_t style = 0; style < 5; ++style) {
    std::string code = numfmt::format_cells_code(choice_of(state, cat, style)).value_or("General");
    out.push_back(number_sample(core::Value::number(kNegativeSample), code, date1904));
  }
  return out;
}

bool number_code_too_long(std::string_view code) {
  size_t chars = 0;
  // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted. The sign stored as
  // E2 82 AB thus adds 1 and not 3.
  for (char c : code) chars += (uint8_t(c) & 0xC0) != 0x80;
  // A code of exactly the maximum length is still accepted.
  return chars > numfmt::kMaxFormatCodeChars;
}

namespace {

// The sample stands out above the controls, in the interface face at 15 points.
void number_sample_label(tk::Ui& ui, const NumberSample& shown) {
  // A colour set by the format, such as [Red], takes the place of the theme's text colour.
  const PaintColor color = shown.color.value_or(ui.style().visuals.text_color());
  auto galley = ui.painter().layout(shown.text, painter::FontKey{15, painter::FontFamily::named("ui")}, color);
  painter::Rect r = ui.allocate_space(galley->size());
  ui.painter().galley(r.min, galley, color);
}

}  // namespace

// Edits state in place and returns nothing. The style_code is the cell's existing format, offered
// again in the custom list.
void number_page(tk::Ui& ui, const DialogView& gui, NumberFormatState& state, const core::Value& sample,
                 bool date1904, std::string_view style_code) {
  number_tab_columns(
      ui,
      [&](tk::Ui& left) {
        left.label(number_tr(gui, "Category:"));
        left.ctx().begin_keyed_list();
        // The loop index is cast to the category, so the enumerators must count up from 0 without
        // gaps and agree with kNumberCategoryCount.
        for (size_t i = 0; i < kNumberCategoryCount; ++i) {
          const std::string_view name = numfmt::format_category_name(FormatCategory(i));
          if (left.selectable_label(size_t(state.cat) == i, number_tr(gui, name)).clicked)
            choose_number_category(state, FormatCategory(i));
        }
        left.ctx().end_keyed_list();
        tk::Rect used = left.min_rect();
        // A rectangle without height widens the column to at least 130 and leaves its height
        // alone, so short translated names do not make it narrower.
        left.expand_to_include(tk::Rect{used.min, {used.min.x + 130, used.min.y}});
      },
      [&](tk::Ui& details) {
        tk::Rect used = details.min_rect();
        details.expand_to_include(tk::Rect{used.min, {used.min.x + 360, used.min.y}});
        // Brings the code in line with the state before the sample uses it.
        regenerate_number_code(state);
        details.label(number_tr(gui, "Sample"));
        NumberSample shown = number_sample(sample, state.code, date1904);
        number_sample_label(details, shown);
        details.add_space(6);
        category_details(details, gui, state, style_code, date1904);
        // Picks up edits made in this frame. If the decimals go from 2 to 3, the sample above was
        // already drawn with 2 and follows in the next frame, but the caller gets the new code at
        // once.
        regenerate_number_code(state);
      });
}

}  // namespace ui
