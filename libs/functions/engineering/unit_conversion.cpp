/*
 * Converts a number between two units named as text. lookup_convert_unit resolves each name to a
 * table row and a prefix factor, trying the whole name before splitting off a prefix.
 * function_convert then requires both rows to be in the same category and scales through that
 * category's base unit, or through kelvin for temperatures, whose scales also differ by an offset.
 * The unit table is constant, and a name index over it is built on the first lookup and kept for
 * later ones.
 */
#include "functions/engineering/unit_conversion.h"

#include <array>
#include <cmath>
#include <string>
#include <unordered_map>

#include "functions/results.h"

namespace functions {

// Says which prefixes a unit accepts. It also decides how the factor is applied: Decimal units
// raise it to prefix_power, while DecimalAndBinary units use it unchanged.
enum class PrefixMode : uint8_t { None = 0, Decimal = 1, DecimalAndBinary = 2 };

// One row covers a unit and its alternative spellings, so they share factor, category and prefix
// rules.
struct ConvertUnit {
  PrefixMode prefix_mode;
  // The power to which a decimal prefix is raised: 1 for lengths, 2 for areas, 3 for volumes. It
  // is not read for the other two modes, whose rows hold 0.
  int prefix_power;
  std::array<std::string_view, 3> names;  // the first is canonical; unused ones empty
  // Size of one unit in the category's base, the row with factor 1: gram, metre, second, cubic
  // metre, bit and so on. Temperature rows hold 1.0, which the conversion does not read.
  double factor;
  UnitCategory category;
};

namespace {

using core::CellError;
using core::Value;
using enum UnitCategory;

// Short names that keep the table rows narrow.
constexpr PrefixMode kNone = PrefixMode::None;
constexpr PrefixMode kDec = PrefixMode::Decimal;
constexpr PrefixMode kBin = PrefixMode::DecimalAndBinary;

// Names are case-sensitive and must be unique across all categories, since one index serves them
// all: "Pica" and "pica" are different units. Factors within a category must share one base,
// because a conversion divides one by the other. In the temperature rows the first name must stay
// as it is, since the kelvin functions compare against it.
const ConvertUnit kUnits[] = {
    {kDec, 1, {"g"}, 1.0, Mass},
    {kNone, 0, {"sg"}, 14593.9029372064, Mass},
    {kNone, 0, {"lbm"}, 453.59237, Mass},
    {kDec, 1, {"u"}, 1.6605390666e-24, Mass},
    {kNone, 0, {"ozm"}, 28.349523125, Mass},
    {kNone, 0, {"grain"}, 0.06479891, Mass},
    {kNone, 0, {"cwt", "shweight"}, 45359.237, Mass},
    {kNone, 0, {"uk_cwt", "lcwt", "hweight"}, 50802.34544, Mass},
    {kNone, 0, {"stone"}, 6350.29318, Mass},
    {kNone, 0, {"ton"}, 907184.74, Mass},
    {kNone, 0, {"uk_ton", "LTON", "brton"}, 1016046.9088, Mass},
    {kDec, 1, {"m"}, 1.0, Distance},
    {kNone, 0, {"mi"}, 1609.344, Distance},
    {kNone, 0, {"Nmi"}, 1852.0, Distance},
    {kNone, 0, {"in"}, 0.0254, Distance},
    {kNone, 0, {"ft"}, 0.3048, Distance},
    {kNone, 0, {"yd"}, 0.9144, Distance},
    {kDec, 1, {"ang"}, 1e-10, Distance},
    {kNone, 0, {"ell"}, 1.143, Distance},
    {kDec, 1, {"ly"}, 9460730472580800.0, Distance},
    {kDec, 1, {"parsec", "pc"}, 3.085677581491367e+16, Distance},
    {kNone, 0, {"Picapt", "Pica"}, 0.00035277777777777776, Distance},
    {kNone, 0, {"pica"}, 0.004233333333333333, Distance},
    {kNone, 0, {"survey_mi"}, 1609.347218694437, Distance},
    {kNone, 0, {"yr"}, 31557600.0, Time},
    {kNone, 0, {"day", "d"}, 86400.0, Time},
    {kNone, 0, {"hr"}, 3600.0, Time},
    {kNone, 0, {"mn", "min"}, 60.0, Time},
    {kDec, 1, {"sec", "s"}, 1.0, Time},
    {kDec, 1, {"Pa", "p"}, 1.0, Pressure},
    {kDec, 1, {"atm", "at"}, 101325.0, Pressure},
    {kDec, 1, {"mmHg"}, 133.322387415, Pressure},
    {kNone, 0, {"psi"}, 6894.75729316836, Pressure},
    {kNone, 0, {"Torr"}, 133.32236842105263, Pressure},
    {kDec, 1, {"N"}, 1.0, Force},
    {kDec, 1, {"dyn", "dy"}, 1e-05, Force},
    {kNone, 0, {"lbf"}, 4.4482216152605, Force},
    {kDec, 1, {"pond"}, 0.00980665, Force},
    {kDec, 1, {"J"}, 1.0, Energy},
    {kDec, 1, {"e"}, 1e-07, Energy},
    {kDec, 1, {"c"}, 4.184, Energy},
    {kDec, 1, {"cal"}, 4.1868, Energy},
    {kDec, 1, {"eV", "ev"}, 1.602176634e-19, Energy},
    {kNone, 0, {"HPh", "hh"}, 2684519.53769617, Energy},
    {kDec, 1, {"Wh", "wh"}, 3600.0, Energy},
    {kNone, 0, {"flb"}, 1.3558179483314, Energy},
    {kNone, 0, {"BTU", "btu"}, 1055.05585262, Energy},
    {kDec, 1, {"W", "w"}, 1.0, Power},
    {kNone, 0, {"HP", "h"}, 745.6998715822702, Power},
    {kNone, 0, {"PS"}, 735.49875, Power},
    {kDec, 1, {"T"}, 1.0, Magnetism},
    {kDec, 1, {"ga"}, 0.0001, Magnetism},
    {kNone, 0, {"C", "cel"}, 1.0, Temperature},
    {kNone, 0, {"F", "fah"}, 1.0, Temperature},
    {kDec, 1, {"K", "kel"}, 1.0, Temperature},
    {kNone, 0, {"Rank"}, 1.0, Temperature},
    {kNone, 0, {"Reau"}, 1.0, Temperature},
    {kDec, 1, {"l", "L", "lt"}, 0.001, Volume},
    {kNone, 0, {"tsp"}, 4.9289215937500005e-06, Volume},
    {kNone, 0, {"tspm"}, 5e-06, Volume},
    {kNone, 0, {"tbs"}, 1.478676478125e-05, Volume},
    {kNone, 0, {"oz"}, 2.95735295625e-05, Volume},
    {kNone, 0, {"cup"}, 0.0002365882365, Volume},
    {kNone, 0, {"pt", "us_pt"}, 0.000473176473, Volume},
    {kNone, 0, {"uk_pt"}, 0.00056826125, Volume},
    {kNone, 0, {"qt"}, 0.000946352946, Volume},
    {kNone, 0, {"uk_qt"}, 0.0011365225, Volume},
    {kNone, 0, {"gal"}, 0.003785411784, Volume},
    {kNone, 0, {"uk_gal"}, 0.00454609, Volume},
    {kDec, 3, {"m3"}, 1.0, Volume},
    {kNone, 0, {"mi3"}, 4168181825.44058, Volume},
    {kNone, 0, {"Nmi3"}, 6352182208.0, Volume},
    {kNone, 0, {"yd3"}, 0.764554857984, Volume},
    {kNone, 0, {"ft3"}, 0.028316846592000004, Volume},
    {kNone, 0, {"in3"}, 1.6387064e-05, Volume},
    {kDec, 3, {"ang3"}, 1e-30, Volume},
    {kNone, 0, {"ly3"}, 8.467866646237152e+47, Volume},
    {kNone, 0, {"Picapt3", "Pica3"}, 4.3903956618655683e-11, Volume},
    {kNone, 0, {"barrel"}, 0.158987294928, Volume},
    {kNone, 0, {"bushel"}, 0.03523907016688, Volume},
    {kNone, 0, {"MTON"}, 1.13267386368, Volume},
    {kNone, 0, {"GRT", "regton"}, 2.8316846592, Volume},
    {kDec, 2, {"m2"}, 1.0, Area},
    {kNone, 0, {"ha"}, 10000.0, Area},
    {kDec, 1, {"ar"}, 100.0, Area},
    {kNone, 0, {"ft2"}, 0.09290304, Area},
    {kNone, 0, {"in2"}, 0.00064516, Area},
    {kNone, 0, {"yd2"}, 0.83612736, Area},
    {kNone, 0, {"mi2"}, 2589988.110336, Area},
    {kNone, 0, {"Nmi2"}, 3429904.0, Area},
    {kDec, 2, {"ang2"}, 1e-20, Area},
    {kNone, 0, {"ly2"}, 8.950542107481893e+31, Area},
    {kNone, 0, {"Picapt2", "Pica2"}, 1.2445216049382715e-07, Area},
    {kNone, 0, {"uk_acre"}, 4046.8564224, Area},
    {kNone, 0, {"us_acre"}, 4046.872609874252, Area},
    {kNone, 0, {"Morgen"}, 2500.0, Area},
    {kBin, 0, {"bit"}, 1.0, Information},
    {kBin, 0, {"byte"}, 8.0, Information},
    {kDec, 1, {"m/s", "m/sec"}, 1.0, Speed},
    {kDec, 1, {"m/h", "m/hr"}, 0.0002777777777777778, Speed},
    {kNone, 0, {"mph"}, 0.44704, Speed},
    {kNone, 0, {"kn"}, 0.5144444444444445, Speed},
    {kNone, 0, {"admkn"}, 0.5147733333333334, Speed},
};

// A prefix as typed in front of a unit name, with its multiplier before any power is applied.
struct Prefix {
  std::string_view text;
  double factor;
};

// Case matters: "M" is 1e6 and "m" is 1e-3. Both "da" and "e" mean 10.
constexpr Prefix kDecimalPrefixes[] = {
    {"da", 10},  {"Y", 1e24}, {"Z", 1e21},  {"E", 1e18},  {"P", 1e15},  {"T", 1e12},  {"G", 1e9},
    {"M", 1e6},  {"k", 1e3},  {"h", 1e2},   {"e", 10},    {"d", 1e-1},  {"c", 1e-2},  {"m", 1e-3},
    {"u", 1e-6}, {"n", 1e-9}, {"p", 1e-12}, {"f", 1e-15}, {"a", 1e-18}, {"z", 1e-21}, {"y", 1e-24},
};

// Each text must be exactly two characters, because the lookup compares the first two characters
// of the name and takes the rest as the unit.
constexpr Prefix kBinaryPrefixes[] = {
    {"ki", 1024.0},
    {"Mi", 1048576.0},
    {"Gi", 1073741824.0},
    {"Ti", 1099511627776.0},
    {"Pi", 1125899906842624.0},
    {"Ei", 1152921504606846976.0},
    {"Zi", 1180591620717411303424.0},
    {"Yi", 1208925819614629174706176.0},
};

// Finds a unit by its exact name, without prefix handling, and returns null when there is none.
// The pointer refers to a row of kUnits, so it stays valid and must not be freed.
const ConvertUnit* unit_named(std::string_view name) {
  // Built once, on the first call, and initialized safely even if several threads arrive together.
  // The map is never deleted, so no destructor runs for it at exit. Its keys view the string
  // literals in the table and need no storage of their own.
  static const auto* index = [] {
    auto* map = new std::unordered_map<std::string_view, const ConvertUnit*>();
    for (const ConvertUnit& unit : kUnits) {
      for (std::string_view n : unit.names) {
        // Most rows use fewer than three names; indexing the blanks would make an empty string, or
        // a bare prefix with nothing after it, resolve to a unit. If two rows shared a name,
        // emplace would keep the earlier one.
        if (!n.empty()) map->emplace(n, &unit);
      }
    }
    return map;
  }();
  auto it = index->find(name);
  return it == index->end() ? nullptr : it->second;
}

// Expects the canonical name, so "cel" must already have been mapped to "C". A name that matches
// no branch is treated as kelvin, so a new temperature unit needs a branch both here and in
// kelvin_to_temperature.
double temperature_to_kelvin(std::string_view name, double x) {
  if (name == "C") return x + 273.15;
  // Removes the offset before scaling: 212 gives 180 * 5 / 9 = 100, then 373.15.
  if (name == "F") return ((x + (-32)) * 5) / 9 + 273.15;
  if (name == "Rank") return (x * 5) / 9;
  if (name == "Reau") return x * 1.25 + 273.15;
  return x;
}

// Inverse of temperature_to_kelvin, undoing its steps in reverse order. For "F", 373.15 gives 100
// * 9 / 5 + 32 = 212, up to rounding.
double kelvin_to_temperature(std::string_view name, double k) {
  if (name == "C") return k + (-273.15);
  if (name == "F") return ((k + (-273.15)) * 9) / 5 + 32;
  if (name == "Rank") return (k * 9) / 5;
  if (name == "Reau") return (k + (-273.15)) / 1.25;
  return k;
}

// Maps each spelling to one name, so that "F" and "fah" compare equal.
std::string_view canonical_name(const ConvertUnit& unit) { return unit.names[0]; }

}  // namespace

// Resolves a name in a fixed order: whole name, binary prefix, decimal prefix. Returns the row and
// its final multiplier, with any power already applied, or nothing if no reading fits.
std::optional<UnitLookup> lookup_convert_unit(std::string_view text) {
  // Must outlive the lookups below, since text is pointed at it. The result keeps only a pointer
  // to the table row, so nothing refers to this string after the return.
  std::string rewritten;
  if (text.find('^') != std::string_view::npos) {
    rewritten.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
      // Drops a caret only in front of 2 or 3, so "m^2" becomes "m2" and "km^3" becomes "km3". Any
      // other caret stays in the text, and since no unit name contains one, the lookup then fails.
      if (text[i] == '^' && i + 1 < text.size() && (text[i + 1] == '2' || text[i + 1] == '3')) continue;
      rewritten += text[i];
    }
    text = rewritten;
  }
  // The whole name wins over a prefixed reading: "pc" is the parsec row, although "p" plus "c"
  // would also be a valid split.
  if (const ConvertUnit* unit = unit_named(text)) return UnitLookup{unit, 1};
  if (text.size() >= 2) {
    // Tried before the decimal prefixes, so "kibyte" is "ki" plus "byte" with a factor of 1024.
    for (const Prefix& prefix : kBinaryPrefixes) {
      if (text.substr(0, 2) != prefix.text) continue;
      const ConvertUnit* unit = unit_named(text.substr(2));
      // A unit without binary support is not an error yet; the decimal prefixes still get their
      // turn.
      if (unit && unit->prefix_mode == PrefixMode::DecimalAndBinary) return UnitLookup{unit, prefix.factor};
      // The prefixes are distinct and of equal length, so no later one can match the same two
      // characters.
      break;
    }
  }
  for (const Prefix& prefix : kDecimalPrefixes) {
    if (!text.starts_with(prefix.text)) continue;
    const ConvertUnit* unit = unit_named(text.substr(prefix.text.size()));
    // Keeps searching after a failed split, because a name can start with more than one prefix.
    // "dar" first tries "da" with "r", which is no unit, and then "d" with "ar", which gives a
    // factor of 0.1.
    if (!unit || unit->prefix_mode == PrefixMode::None) continue;
    // The prefix belongs to the length, not to the area or volume: "km2" is 1000^2 = 1e6 square
    // metres, not 1000. Information units skip the power, so "kbyte" is 1000 bytes; their
    // prefix_power of 0 would turn every factor into 1.
    const double factor = unit->prefix_mode == PrefixMode::Decimal
                              ? std::pow(prefix.factor, unit->prefix_power)
                              : prefix.factor;
    return UnitLookup{unit, factor};
  }
  return std::nullopt;
}

// Reads all three arguments before looking up a unit, so an error in an argument takes precedence
// over an unknown unit name.
Value function_convert(Args args, FunctionContext&) {
  auto number = arg_number(args, 0);
  if (!number) return finish_result(number.error());
  auto from_text = arg_text(args, 1);
  if (!from_text) return finish_result(from_text.error());
  auto to_text = arg_text(args, 2);
  if (!to_text) return finish_result(to_text.error());
  auto from = lookup_convert_unit(*from_text);
  auto to = lookup_convert_unit(*to_text);
  // An unknown unit and a mismatch such as metres to grams give the same #N/A. The null tests must
  // come first, since the category is read through both lookups.
  if (!from || !to || from->unit->category != to->unit->category) return finish_result(CellError::NA);
  const double x = *number;
  // Scales to the base unit and then divides by the size of the target. For 1 "km" to "mi" this is
  // 1000 * (1 * 1) / (1 * 1609.344), about 0.6214.
  if (from->unit->category != UnitCategory::Temperature) {
    return finish_result(Value::number((from->prefix_factor * (x * from->unit->factor)) /
                                       (to->prefix_factor * to->unit->factor)));
  }
  const std::string_view from_name = canonical_name(*from->unit), to_name = canonical_name(*to->unit);
  // Returns the input untouched when both sides name the same scale, as with "C" to "cel", since
  // going through kelvin could change its last digits. Prefixes must match too: "mK" to "K" still
  // needs scaling.
  if (from_name == to_name && from->prefix_factor == to->prefix_factor)
    return finish_result(Value::number(x));
  // The source prefix is applied before the offset and the target prefix after it. For 500 "mK" to
  // "K", 500 * 0.001 = 0.5 kelvin, divided by 1.
  const double kelvin = temperature_to_kelvin(from_name, x * from->prefix_factor);
  return finish_result(Value::number(kelvin_to_temperature(to_name, kelvin) / to->prefix_factor));
}

}  // namespace functions
