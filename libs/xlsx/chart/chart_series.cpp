/*
 * Turns one chart series between its XML element and model::Series, in both directions. Reading
 * reduces every data source to one formula text, either a reference or an array constant in
 * braces, and takes nothing from cached points. Writing looks at that text again to choose between
 * a literal and a reference, and for a reference it fills the cache from the workbook's current
 * cells through series_cache_values. Output is built by appending to one string, so the order of
 * the statements is the order of the elements, which the chart schema fixes.
 */
#include "xlsx/chart/chart_series.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/ascii.h"
#include "formula/parser.h"
#include "model/cell_walk.h"
#include "model/chart.h"
#include "model/sheet.h"
#include "model/sheet_cells.h"
#include "model/workbook.h"
#include "package/xml/xml_write.h"
#include "xlsx/drawing/drawingml_reader.h"
#include "xlsx/drawingml_writer.h"
#include "xlsx/formula_text.h"

namespace xlsx {
namespace {

// Largest area, in cells after cutting to the used range, that gets a cache. 100,000 cells are
// still cached; one more and only the reference is written.
constexpr uint64_t kMaxCacheCells = 100'000;

struct DashName {
  model::DashStyle style;
  std::string_view name;
};
// Serves both ways: dash_name looks up the name when writing and read_trendline looks up the style
// when reading, so a new row here covers both.
constexpr DashName kDashNames[] = {
    {model::DashStyle::Solid, "solid"},
    {model::DashStyle::Dot, "dot"},
    {model::DashStyle::Dash, "dash"},
    {model::DashStyle::LgDash, "lgDash"},
    {model::DashStyle::DashDot, "dashDot"},
    {model::DashStyle::LgDashDot, "lgDashDot"},
    {model::DashStyle::LgDashDotDot, "lgDashDotDot"},
    {model::DashStyle::SysDash, "sysDash"},
    {model::DashStyle::SysDot, "sysDot"},
    {model::DashStyle::SysDashDot, "sysDashDot"},
    {model::DashStyle::SysDashDotDot, "sysDashDotDot"},
};

// A style missing from the table falls back to "solid", so the attribute never ends up empty.
std::string_view dash_name(model::DashStyle style) {
  for (const DashName& d : kDashNames) {
    if (d.style == style) return d.name;
  }
  return "solid";
}

// The name is picked by the index of the active variant alternative. The array must therefore keep
// the order in which the form's alternatives are declared; reordering one without the other writes
// wrong types without any compile error.
std::string_view trend_name(const model::TrendKind& kind) {
  constexpr std::string_view kNames[] = {"linear", "exp", "log", "poly", "power", "movingAvg"};
  return kNames[kind.form.index()];
}

// One leading "=" off a trimmed formula text.
std::string formula_text_of(std::string_view text) {
  // Trimming comes first so that an "=" behind leading blanks is still found. Only one is removed:
  // " =A1" gives "A1", while "==A1" gives "=A1".
  text = trim_unicode_space(text);
  if (!text.empty() && text.front() == '=') text.remove_prefix(1);
  return std::string(text);
}

std::optional<double> number_text(std::string_view text) { return parse_xml_f64(trim_unicode_space(text)); }

// An unsigned number with an optional leading "+", trimmed.
std::optional<uint64_t> unsigned_text(std::string_view text, uint64_t max) {
  text = trim_unicode_space(text);
  // std::from_chars does not accept a leading "+", so it is taken off by hand.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  uint64_t value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops quietly at the first character it cannot use, so the end pointer is compared
  // too: "12px" is refused, not read as 12. A minus sign and overflow are refused through the
  // error code.
  if (text.empty() || ec != std::errc() || ptr != text.data() + text.size() || value > max)
    return std::nullopt;
  return value;
}

// A missing element means false, but an element that is present without a readable "val" means
// true, so a bare tag switches the flag on.
bool flag_of(const XmlElement& parent, std::string_view name) {
  const XmlElement* c = child(parent, name);
  return c && attr_bool(*c, "val").value_or(true);
}

// Builds an array constant such as {1,2} or {"a","b"} from the literal's points, in document
// order. The leading brace is what the writing functions later use to tell a literal from a
// reference.
std::string literal_text(const XmlElement& literal, bool numbers) {
  std::string out = "{";
  bool first = true;
  for (const XmlElement& pt : literal.children) {
    if (pt.name != "pt") continue;
    const XmlElement* v = child(pt, "v");
    if (!v) continue;
    if (!first) out += ',';
    first = false;
    if (numbers) {
      out += trim_unicode_space(v->text);
      continue;
    }
    out += '"';
    for (char c : v->text) {
      // A quote inside the text is doubled, which text_items undoes when the constant is written
      // back: 5" pipe is kept as "5"" pipe".
      if (c == '"') out += '"';
      out += c;
    }
    out += '"';
  }
  out += '}';
  return out;
}

// An empty result stands for "no colour"; callers test for it to leave out the fill that would
// surround it.
std::string colour_text(const std::optional<model::Color>& color, const ThemeColors& theme) {
  return color ? drawingml_color_element(*color, theme) : std::string();
}

// A single reference of the text; none for anything else.
std::optional<formula::Reference> single_reference(std::string_view text) {
  // The reference must be the whole expression: "A1" passes, while "A1+1" parses but has another
  // node at the top and gives none.
  auto parsed = formula::parse_formula(text, U'.', false);
  if (!parsed.ok()) return std::nullopt;
  const formula::Expr* e = &parsed.value();
  const auto* ref = e->get_if<formula::RefNode>();
  if (!ref) return std::nullopt;
  return ref->ref;
}

// Writes one cached number point; the hot loop of a big cache.
void append_cached_number(std::string& out, size_t position, const core::Value& value) {
  // A cell without a number gets no point. The later points keep their own idx, so the gap stays
  // visible and nothing shifts.
  if (!value.is_number()) return;
  // A 64-bit position has at most 20 digits, so to_chars always has room and its error code need
  // not be looked at.
  char digits[24];
  char number[kXmlNumberMax];
  using namespace std::string_view_literals;
  out += "<c:pt idx=\""sv;
  out.append(digits, std::to_chars(digits, digits + sizeof digits, position).ptr);
  out += "\"><c:v>"sv;
  out.append(number, write_xml_number(value.as_number(), number));
  out += "</c:v></c:pt>"sv;
}

// Items of an array constant for a text literal: split at "," and ";"
// outside double quotes, a doubled quote standing for one.
std::vector<std::string> text_items(std::string_view body) {
  std::vector<std::string> items;
  std::string item;
  bool quoted = false;  // inside quotes
  bool had_quote = false;
  bool after_close = false;
  auto finish = [&] {
    // Only unquoted items are trimmed, since blanks inside quotes belong to the text. The body "a,
    // b"; c gives two items: a, b with its comma and space kept, and c without its leading space.
    if (!had_quote) item = std::string(trim_unicode_space(item));
    items.push_back(std::move(item));
    item.clear();
    had_quote = false;
    after_close = false;
  };
  for (size_t i = 0; i < body.size(); ++i) {
    const char c = body[i];
    if (quoted) {
      if (c == '"') {
        // Two quotes in a row inside a quoted item are one literal quote, and the extra step of i
        // passes the second one. A single quote closes the item.
        if (i + 1 < body.size() && body[i + 1] == '"') {
          item += '"';
          ++i;
        } else {
          quoted = false;
          after_close = true;
        }
      } else {
        item += c;
      }
      continue;
    }
    if (c == ',' || c == ';') {
      finish();
      continue;
    }
    if (c == '"') {
      // Whitespace before the first quote is dropped.
      if (!had_quote && trim_unicode_space(item).empty()) item.clear();
      had_quote = true;
      quoted = true;
      continue;
    }
    // Blanks between a closing quote and the next separator are dropped here, because finish does
    // not trim an item that had quotes.
    if (after_close && (c == ' ' || c == '\t' || c == '\r' || c == '\n')) continue;
    item += c;
  }
  // The last item has no separator after it, so it is closed here. An empty body therefore yields
  // one empty item, not an empty list.
  finish();
  return items;
}

// Takes off every brace of either kind at both ends. Braces within a quoted text survive, because
// the quote stops the loop: {"{a}"} becomes "{a}" with its quotes.
std::string_view strip_braces(std::string_view text) {
  while (!text.empty() && (text.front() == '{' || text.front() == '}')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == '{' || text.back() == '}')) text.remove_suffix(1);
  return text;
}

// Elements follow the schema's sequence: name, shape properties, type, order or period, forecasts,
// intercept, the two display flags, label. Moving one of these blocks gives a part that no longer
// fits the schema.
void append_trendline(std::string& out, const model::Trendline& t, const ThemeColors& theme) {
  out += "<c:trendline>";
  if (t.name) fmt::format_to(std::back_inserter(out), "<c:name>{}</c:name>", xml_escape_text(*t.name));
  const std::string colour = colour_text(t.color, theme);
  const bool width = std::isfinite(t.width) && t.width > 0;
  // The shape properties are written only when a colour, a usable width or a dash is set, so a
  // plain trendline carries no empty line element.
  if (!colour.empty() || width || t.dash) {
    out += "<c:spPr><a:ln";
    if (width) {
      fmt::format_to(std::back_inserter(out), " w=\"{}\"",
                     std::clamp<int64_t>(emu_round(double(t.width) * kEmuPerPoint), 0, 20'116'800));
    }
    out += " cap=\"rnd\">";
    if (!colour.empty()) out += "<a:solidFill>" + colour + "</a:solidFill>";
    if (t.dash) fmt::format_to(std::back_inserter(out), "<a:prstDash val=\"{}\"/>", dash_name(*t.dash));
    out += "</a:ln></c:spPr>";
  }
  fmt::format_to(std::back_inserter(out), "<c:trendlineType val=\"{}\"/>", trend_name(t.kind));
  // The order is held to 2 to 6 here as well as in read_trendline, because a model chart need not
  // have come from a file. The same goes for the period, held to 2 to 255.
  if (const auto* poly = std::get_if<model::TrendKind::Polynomial>(&t.kind.form))
    fmt::format_to(std::back_inserter(out), "<c:order val=\"{}\"/>", std::clamp<int>(poly->order, 2, 6));
  if (const auto* avg = std::get_if<model::TrendKind::MovingAverage>(&t.kind.form))
    fmt::format_to(std::back_inserter(out), "<c:period val=\"{}\"/>",
                   std::clamp<uint32_t>(avg->period, 2, 255));
  // Zero means no forecast, which is also what read_trendline stores for a missing element, so it
  // is left out. The intercept below is different: zero is a real value there and only non-finite
  // ones are dropped.
  if (t.forward && std::isfinite(*t.forward) && *t.forward > 0)
    fmt::format_to(std::back_inserter(out), "<c:forward val=\"{}\"/>", xml_number_text(*t.forward));
  if (t.backward && std::isfinite(*t.backward) && *t.backward > 0)
    fmt::format_to(std::back_inserter(out), "<c:backward val=\"{}\"/>", xml_number_text(*t.backward));
  if (t.intercept && std::isfinite(*t.intercept))
    fmt::format_to(std::back_inserter(out), "<c:intercept val=\"{}\"/>", xml_number_text(*t.intercept));
  fmt::format_to(std::back_inserter(out), "<c:dispRSqr val=\"{}\"/><c:dispEq val=\"{}\"/>",
                 t.display_r_squared ? 1 : 0, t.display_equation ? 1 : 0);
  if (t.display_r_squared || t.display_equation)
    out += "<c:trendlineLbl><c:numFmt formatCode=\"General\" sourceLinked=\"0\"/></c:trendlineLbl>";
  out += "</c:trendline>";
}

}  // namespace

// Text for one cached string point. An error value is shown as its display text, and a value that
// cannot be turned into text becomes an empty string instead of failing the write.
std::string series_cache_text(const core::Value& value) {
  if (value.is_error()) return std::string(core::error_display_text(value.as_error()));
  auto text = core::coerce_to_text(value);
  return text.ok() ? text.value() : std::string();
}

// References are tried before literals, and one without a formula child is passed over so that a
// later form can still match. None means the source is absent or has no known form; read_series
// relies on that to try the next element name.
std::optional<std::string> read_data_source(const XmlElement* source) {
  if (!source) return std::nullopt;
  for (std::string_view ref : {"numRef", "strRef", "multiLvlStrRef"}) {
    const XmlElement* r = child(*source, ref);
    const XmlElement* f = r ? child(*r, "f") : nullptr;
    if (f) return formula_text_of(f->text);
  }
  if (const XmlElement* lit = child(*source, "numLit")) return literal_text(*lit, true);
  if (const XmlElement* lit = child(*source, "strLit")) return literal_text(*lit, false);
  return std::nullopt;
}

// None means an unknown type, and read_series then drops this trendline but keeps the series. A
// missing type element counts as linear.
std::optional<model::Trendline> read_trendline(const XmlElement& e) {
  model::Trendline t;
  const std::string_view type = child_val(e, "trendlineType").value_or("linear");
  if (type == "linear") {
    t.kind.form = model::TrendKind::Linear{};
  } else if (type == "exp") {
    t.kind.form = model::TrendKind::Exponential{};
  } else if (type == "log") {
    t.kind.form = model::TrendKind::Logarithmic{};
  } else if (type == "poly") {
    auto order = child_val(e, "order");
    // The limit and the clamp act differently. "9" is read and clamped to 6, but "300" is above
    // 255, counts as unreadable and falls back to 2.
    const uint64_t n = order ? unsigned_text(*order, 255).value_or(2) : 2;
    t.kind.form = model::TrendKind::Polynomial{uint8_t(std::clamp<uint64_t>(n, 2, 6))};
  } else if (type == "power") {
    t.kind.form = model::TrendKind::Power{};
  } else if (type == "movingAvg") {
    auto period = child_val(e, "period");
    // The limit is the full 32-bit range, so a large period such as "1000" is read and then
    // clamped to 255; text that is no number gives 2.
    const uint64_t n = period ? unsigned_text(*period, 0xFFFFFFFFu).value_or(2) : 2;
    t.kind.form = model::TrendKind::MovingAverage{uint32_t(std::clamp<uint64_t>(n, 2, 255))};
  } else {
    return std::nullopt;
  }
  if (const XmlElement* name = child(e, "name")) t.name = name->text;
  // Both fields go through the same steps. They always end up set: a missing, unreadable or
  // negative value becomes 0.
  for (auto [element, field] : {std::pair{"forward", &t.forward}, std::pair{"backward", &t.backward}}) {
    auto val = child_val(e, element);
    auto n = val ? number_text(*val) : std::nullopt;
    *field = n ? std::max(*n, 0.0) : 0.0;
  }
  if (auto val = child_val(e, "intercept")) t.intercept = number_text(*val);
  t.display_equation = flag_of(e, "dispEq");
  t.display_r_squared = flag_of(e, "dispRSqr");
  if (const XmlElement* ln = child_path(e, {"spPr", "ln"})) {
    if (const XmlElement* fill = child(*ln, "solidFill")) t.color = read_drawingml_color(*fill);
    if (auto w = attr(*ln, "w")) {
      if (auto emu = number_text(*w)) {
        // Line widths are stored in EMU, 12,700 to the point, so "25400" gives 2 points. A
        // negative or non-finite result leaves the model's default width.
        const double points = *emu / kEmuPerPoint;
        if (std::isfinite(points) && points >= 0) t.width = float(points);
      }
    }
    if (auto dash = child_val(*ln, "prstDash")) {
      // A dash name that is not in the table leaves the dash unset, and the trendline is still
      // kept.
      for (const DashName& d : kDashNames) {
        if (d.name == *dash) t.dash = d.style;
      }
    }
  }
  return t;
}

model::Series read_series(const XmlElement& ser) {
  model::Series s;
  if (const XmlElement* tx = child(ser, "tx")) {
    const XmlElement* ref = child(*tx, "strRef");
    const XmlElement* f = ref ? child(*ref, "f") : nullptr;
    // A reference wins over a literal name. The reference is stored as formula text without its
    // "=", which append_series later recognises by parsing it.
    if (f) {
      s.name = formula_text_of(f->text);
    } else if (const XmlElement* v = child(*tx, "v")) {
      s.name = v->text;
    }
  }
  if (const XmlElement* pr = child(ser, "spPr")) {
    if (const XmlElement* fill = child(*pr, "solidFill")) s.color = read_drawingml_color(*fill);
    // The colour is looked for in the shape's fill, then its line, then the marker's fill, because
    // different chart types keep it in different places. The first one that can be read wins.
    if (!s.color) {
      if (const XmlElement* fill = child_path(*pr, {"ln", "solidFill"}))
        s.color = read_drawingml_color(*fill);
    }
  }
  if (!s.color) {
    if (const XmlElement* fill = child_path(ser, {"marker", "spPr", "solidFill"}))
      s.color = read_drawingml_color(*fill);
  }
  // Scatter and bubble series use xVal and yVal where other families use cat and val. Both pairs
  // end in the same two model fields, and append_series picks the names again from the plot
  // family.
  s.categories = read_data_source(child(ser, "cat"));
  if (!s.categories) s.categories = read_data_source(child(ser, "xVal"));
  auto values = read_data_source(child(ser, "val"));
  if (!values) values = read_data_source(child(ser, "yVal"));
  // Missing values become an empty string, which append_num_source writes as a literal with no
  // points.
  s.values = values.value_or(std::string());
  s.bubble_sizes = read_data_source(child(ser, "bubbleSize"));
  s.smooth = flag_of(ser, "smooth");
  // A series may hold several trendlines, so all children are walked instead of asking for the
  // first one.
  for (const XmlElement& c : ser.children) {
    if (c.name != "trendline") continue;
    if (auto t = read_trendline(c)) s.trendlines.push_back(std::move(*t));
  }
  return s;
}

// Returns the cells of the reference row by row, one value per position. None, for text that is
// not a single reference, a sheet not found, an area outside the used range or one that is too
// large, makes callers write the reference without a cache.
std::optional<std::vector<core::Value>> series_cache_values(const model::Workbook& workbook,
                                                            size_t sheet_index, std::string_view text) {
  auto ref = single_reference(text);
  if (!ref) return std::nullopt;
  const model::Sheet* sheet = nullptr;
  switch (ref->sheet.kind) {
    case formula::SheetSpec::Kind::None:
      sheet = model::sheet_at(workbook, sheet_index);
      break;
    case formula::SheetSpec::Kind::Sheet:
      for (const auto& slot : workbook.sheets) {
        // Sheet names are compared without regard to ASCII case, and the first match is taken.
        if (core::ascii_iequals(slot->name, ref->sheet.first.view())) {
          sheet = &*slot;
          break;
        }
      }
      break;
    default:
      return std::nullopt;
  }
  if (!sheet) return std::nullopt;
  const formula::Area& a = ref->area;
  // The corners are put in order, so B5:A1 reads the same as A1:B5. Whole rows and columns are
  // stretched to the sheet's limits and depend on the cut below to become small enough to cache.
  core::RangeRef area;
  switch (a.kind) {
    case formula::Area::Kind::Cell:
      area = {{a.start.row, a.start.col}, {a.start.row, a.start.col}};
      break;
    case formula::Area::Kind::Range:
      area = {{std::min(a.start.row, a.end.row), std::min(a.start.col, a.end.col)},
              {std::max(a.start.row, a.end.row), std::max(a.start.col, a.end.col)}};
      break;
    case formula::Area::Kind::Rows:
      area = {{std::min(a.start.row, a.end.row), 0}, {std::max(a.start.row, a.end.row), core::kLastCol}};
      break;
    case formula::Area::Kind::Cols:
      area = {{0, std::min(a.start.col, a.end.col)}, {core::kLastRow, std::max(a.start.col, a.end.col)}};
      break;
  }
  if (auto used = model::used_range(*sheet)) {
    // This test must come before the cut. With data ending at row 10, a reference to A50:A60 would
    // otherwise get an end row above its start row, and the size computed from it would be
    // meaningless.
    if (area.start.row > used->end.row || area.start.col > used->end.col || area.end.row < used->start.row ||
        area.end.col < used->start.col)
      return std::nullopt;
    // Only the far end is cut, so that positions stay offsets from the first cell.
    area.end.row = std::min(area.end.row, used->end.row);
    // With data down to row 20, D2:D1000 shrinks to D2:D20 and gives 19 values.
    area.end.col = std::min(area.end.col, used->end.col);
  }
  // The size is checked before the vector is allocated, and after the cut, so a whole-column
  // reference over little data still gets its cache.
  if (area.rows() * area.cols() > kMaxCacheCells) return std::nullopt;
  std::vector<core::Value> values(size_t(area.rows() * area.cols()));
  if (!sheet->spilled_values->empty()) {
    // Spilled results live beside the cells: each is looked up.
    size_t i = 0;
    for (uint32_t r = area.start.row; r <= area.end.row; ++r) {
      for (uint32_t c = area.start.col; c <= area.end.col; ++c) values[i++] = model::cell_value(*sheet, r, c);
    }
    return values;
  }
  const uint64_t width = area.cols();
  // Positions the cursor does not visit keep a default value. In B2:C4 the width is 2, so C3 lands
  // at (3 - 2) * 2 + 1 = 3, the same row-by-row order as the loop above.
  for (model::CellCursor cell(sheet->cells, area); !cell.done(); cell.advance())
    values[size_t((cell.row() - area.start.row) * width + (cell.col() - area.start.col))] = cell.value();
  return values;
}

// The text decides the form: blank gives an empty literal, a leading brace gives a literal with
// its points, and anything else is written as a reference with a cache where one can be made.
void append_num_source(std::string& out, std::string_view element, std::string_view text,
                       const model::Workbook& workbook, size_t sheet_index) {
  text = trim_unicode_space(text);
  if (text.empty()) {
    fmt::format_to(std::back_inserter(out), "<c:{0}><c:numLit><c:ptCount val=\"0\"/></c:numLit></c:{0}>",
                   element);
    return;
  }
  if (text.front() == '{') {
    std::vector<std::string_view> items;
    std::string_view body = strip_braces(text);
    for (size_t start = 0;;) {
      const size_t end = body.find_first_of(",;", start);
      items.push_back(
          body.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
      if (end == std::string_view::npos) break;
      start = end + 1;
    }
    fmt::format_to(std::back_inserter(out),
                   "<c:{}><c:numLit><c:formatCode>General</c:formatCode><c:ptCount val=\"{}\"/>", element,
                   items.size());
    for (size_t i = 0; i < items.size(); ++i) {
      // An item that is not a number gets no point but still counts: {1,x,3} is written with a
      // count of 3 and points at 0 and 2.
      if (auto n = number_text(items[i]))
        fmt::format_to(std::back_inserter(out), "<c:pt idx=\"{}\"><c:v>{}</c:v></c:pt>", i,
                       xml_number_text(*n));
    }
    fmt::format_to(std::back_inserter(out), "</c:numLit></c:{}>", element);
    return;
  }
  fmt::format_to(std::back_inserter(out), "<c:{}><c:numRef><c:f>{}</c:f>", element,
                 xml_escape_text(formula_to_ooxml(text)));
  if (auto values = series_cache_values(workbook, sheet_index, text)) {
    fmt::format_to(std::back_inserter(out),
                   "<c:numCache><c:formatCode>General</c:formatCode><c:ptCount val=\"{}\"/>", values->size());
    // A rough guess of 40 bytes per point that saves repeated growth on a big cache. The string
    // still grows if the guess is too low.
    out.reserve(out.size() + values->size() * 40);
    for (size_t i = 0; i < values->size(); ++i) append_cached_number(out, i, (*values)[i]);
    out += "</c:numCache>";
  }
  fmt::format_to(std::back_inserter(out), "</c:numRef></c:{}>", element);
}

std::string write_str_source(std::string_view element, std::string_view text, const model::Workbook& workbook,
                             size_t sheet_index) {
  text = trim_unicode_space(text);
  std::string out;
  if (!text.empty() && text.front() == '{') {
    // Split by text_items and not by a plain search as for numbers, because a quoted text may
    // itself hold commas or semicolons.
    const std::vector<std::string> items = text_items(strip_braces(text));
    fmt::format_to(std::back_inserter(out), "<c:{}><c:strLit><c:ptCount val=\"{}\"/>", element, items.size());
    for (size_t i = 0; i < items.size(); ++i)
      fmt::format_to(std::back_inserter(out), "<c:pt idx=\"{}\"><c:v>{}</c:v></c:pt>", i,
                     xml_escape_text(items[i]));
    fmt::format_to(std::back_inserter(out), "</c:strLit></c:{}>", element);
    return out;
  }
  fmt::format_to(std::back_inserter(out), "<c:{}><c:strRef><c:f>{}</c:f>", element,
                 xml_escape_text(formula_to_ooxml(text)));
  if (auto values = series_cache_values(workbook, sheet_index, text)) {
    fmt::format_to(std::back_inserter(out), "<c:strCache><c:ptCount val=\"{}\"/>", values->size());
    for (size_t i = 0; i < values->size(); ++i) {
      // Empty cells get no point, yet the count above covers them, so the remaining texts stay
      // beside their values.
      if ((*values)[i].is_empty()) continue;
      fmt::format_to(std::back_inserter(out), "<c:pt idx=\"{}\"><c:v>{}</c:v></c:pt>", i,
                     xml_escape_text(series_cache_text((*values)[i])));
    }
    out += "</c:strCache>";
  }
  fmt::format_to(std::back_inserter(out), "</c:strRef></c:{}>", element);
  return out;
}

// The position serves as both idx and order, so it has to differ between the series of one chart.
// The steps below follow the schema's sequence: name, shape, marker, trendlines, data, smoothing.
void append_series(std::string& out, size_t position, const model::Series& series, const PlotSpec& spec,
                   const model::Workbook& workbook, size_t sheet_index) {
  const ThemeColors& theme = workbook.theme->colors;
  fmt::format_to(std::back_inserter(out), "<c:ser><c:idx val=\"{0}\"/><c:order val=\"{0}\"/>", position);
  if (series.name) {
    // A name that parses as one reference is linked to its cell and cached; any other name is
    // written as fixed text.
    if (single_reference(*series.name)) {
      out += write_str_source("tx", *series.name, workbook, sheet_index);
    } else {
      // A quoted name is written as the text it stands for.
      const std::optional<std::string> quoted = model::quoted_series_name_text(*series.name);
      fmt::format_to(std::back_inserter(out), "<c:tx><c:v>{}</c:v></c:tx>",
                     xml_escape_text(quoted ? *quoted : *series.name));
    }
  }
  const std::string colour = colour_text(series.color, theme);
  const std::string fill = colour.empty() ? "" : "<c:spPr><a:solidFill>" + colour + "</a:solidFill></c:spPr>";
  const std::string line = colour.empty() ? ""
                                          : "<c:spPr><a:ln w=\"28575\" cap=\"rnd\"><a:solidFill>" + colour +
                                                "</a:solidFill><a:round/></a:ln></c:spPr>";
  constexpr std::string_view kNoLine = "<c:spPr><a:ln w=\"19050\"><a:noFill/></a:ln></c:spPr>";
  constexpr std::string_view kNoMarker = "<c:marker><c:symbol val=\"none\"/></c:marker>";
  switch (spec.family) {
    case PlotFamily::Bar:
    case PlotFamily::Bubble:
      out += fill;
      out += "<c:invertIfNegative val=\"0\"/>";
      break;
    case PlotFamily::Line:
      out += line;
      if (!spec.markers) out += kNoMarker;
      break;
    case PlotFamily::Scatter:
      // With the flag set the points are joined by a line and have no markers. Otherwise the line
      // is switched off explicitly and the colour, if there is one, goes to the markers.
      if (spec.flag) {
        out += line;
        out += kNoMarker;
      } else if (!colour.empty()) {
        out += kNoLine;
        out += "<c:marker><c:symbol val=\"circle\"/><c:size val=\"5\"/><c:spPr><a:solidFill>" + colour +
               "</a:solidFill></c:spPr></c:marker>";
      } else {
        out += kNoLine;
      }
      break;
    case PlotFamily::Stock:
      out += colour.empty() ? std::string(kNoLine) : fill;
      out += kNoMarker;
      break;
    case PlotFamily::Area:
    case PlotFamily::Pie:
    case PlotFamily::Doughnut:
      out += fill;
      break;
    case PlotFamily::Radar:
      out += line;
      break;
  }
  // The schema has no trendline element in pie, doughnut and radar series, so trendlines held by
  // the model are left out for these families.
  if (spec.family != PlotFamily::Pie && spec.family != PlotFamily::Doughnut &&
      spec.family != PlotFamily::Radar) {
    for (const model::Trendline& t : series.trendlines) append_trendline(out, t, theme);
  }
  if (spec.family == PlotFamily::Scatter || spec.family == PlotFamily::Bubble) {
    // The x values are written as numbers, so text cells among them get no cached point, unlike
    // categories in the other branch, which are written as strings.
    if (series.categories) append_num_source(out, "xVal", *series.categories, workbook, sheet_index);
    append_num_source(out, "yVal", series.values, workbook, sheet_index);
    if (spec.family == PlotFamily::Bubble) {
      append_num_source(out, "bubbleSize", model::bubble_size_source(series), workbook, sheet_index);
      out += "<c:bubble3D val=\"0\"/>";
    } else {
      fmt::format_to(std::back_inserter(out), "<c:smooth val=\"{}\"/>", series.smooth ? 1 : 0);
    }
  } else {
    if (series.categories) out += write_str_source("cat", *series.categories, workbook, sheet_index);
    append_num_source(out, "val", series.values, workbook, sheet_index);
    if (spec.family == PlotFamily::Line)
      fmt::format_to(std::back_inserter(out), "<c:smooth val=\"{}\"/>", series.smooth ? 1 : 0);
  }
  out += "</c:ser>";
}

}  // namespace xlsx
