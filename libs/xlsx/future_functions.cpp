// The future-function table and its lookup.

#include "xlsx/future_functions.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <unordered_map>

#include "core/ascii.h"

namespace xlsx {

namespace {

// Marks the entries that need both prefixes. It is cut off to make the lookup key, so "_xlws.SORT"
// in the table is found as SORT and written "_xlfn._xlws.SORT".
constexpr std::string_view kWorksheetPrefix = "_xlws.";

// ANCHORARRAY is listed so that a spill anchor the parser keeps as a call
// (its argument is not a single cell) still carries its prefix in the file.
constexpr std::string_view kFutureFunctions[] = {
    "_xlws.FILTER",
    "_xlws.SORT",
    "ACOT",
    "ACOTH",
    "AGGREGATE",
    "ANCHORARRAY",
    "ARABIC",
    "ARRAYTOTEXT",
    "BASE",
    "BETA.DIST",
    "BETA.INV",
    "BINOM.DIST",
    "BINOM.DIST.RANGE",
    "BINOM.INV",
    "BITAND",
    "BITLSHIFT",
    "BITOR",
    "BITRSHIFT",
    "BITXOR",
    "BYCOL",
    "BYROW",
    "CEILING.MATH",
    "CEILING.PRECISE",
    "CHISQ.DIST",
    "CHISQ.DIST.RT",
    "CHISQ.INV",
    "CHISQ.INV.RT",
    "CHISQ.TEST",
    "CHOOSECOLS",
    "CHOOSEROWS",
    "COMBINA",
    "CONCAT",
    "CONFIDENCE.NORM",
    "CONFIDENCE.T",
    "COT",
    "COTH",
    "COVARIANCE.P",
    "COVARIANCE.S",
    "CSC",
    "CSCH",
    "DAYS",
    "DECIMAL",
    "DROP",
    "ENCODEURL",
    "ERF.PRECISE",
    "ERFC.PRECISE",
    "EXPAND",
    "EXPON.DIST",
    "F.DIST",
    "F.DIST.RT",
    "F.INV",
    "F.INV.RT",
    "F.TEST",
    "FIELDVALUE",
    "FILTERXML",
    "FLOOR.MATH",
    "FLOOR.PRECISE",
    "FORECAST.ETS",
    "FORECAST.ETS.CONFINT",
    "FORECAST.ETS.SEASONALITY",
    "FORECAST.ETS.STAT",
    "FORECAST.LINEAR",
    "FORMULATEXT",
    "GAMMA",
    "GAMMA.DIST",
    "GAMMA.INV",
    "GAMMALN.PRECISE",
    "GAUSS",
    "GROUPBY",
    "HSTACK",
    "HYPGEOM.DIST",
    "IFNA",
    "IFS",
    "IMAGE",
    "IMCOSH",
    "IMCOT",
    "IMCSC",
    "IMCSCH",
    "IMSEC",
    "IMSECH",
    "IMSINH",
    "IMTAN",
    "ISFORMULA",
    "ISOMITTED",
    "ISOWEEKNUM",
    "LAMBDA",
    "LET",
    "LOGNORM.DIST",
    "LOGNORM.INV",
    "MAKEARRAY",
    "MAP",
    "MAXIFS",
    "MINIFS",
    "MODE.MULT",
    "MODE.SNGL",
    "MUNIT",
    "NEGBINOM.DIST",
    "NETWORKDAYS.INTL",
    "NORM.DIST",
    "NORM.INV",
    "NORM.S.DIST",
    "NORM.S.INV",
    "NUMBERVALUE",
    "PDURATION",
    "PERCENTILE.EXC",
    "PERCENTILE.INC",
    "PERCENTOF",
    "PERCENTRANK.EXC",
    "PERCENTRANK.INC",
    "PERMUTATIONA",
    "PHI",
    "PIVOTBY",
    "POISSON.DIST",
    "QUARTILE.EXC",
    "QUARTILE.INC",
    "RANDARRAY",
    "RANK.AVG",
    "RANK.EQ",
    "REDUCE",
    "REGEXEXTRACT",
    "REGEXREPLACE",
    "REGEXTEST",
    "RRI",
    "SCAN",
    "SEC",
    "SECH",
    "SEQUENCE",
    "SHEET",
    "SHEETS",
    "SINGLE",
    "SKEW.P",
    "SORTBY",
    "STDEV.P",
    "STDEV.S",
    "SWITCH",
    "T.DIST",
    "T.DIST.2T",
    "T.DIST.RT",
    "T.INV",
    "T.INV.2T",
    "T.TEST",
    "TAKE",
    "TEXTAFTER",
    "TEXTBEFORE",
    "TEXTJOIN",
    "TEXTSPLIT",
    "TOCOL",
    "TOROW",
    "TRIMRANGE",
    "UNICHAR",
    "UNICODE",
    "UNIQUE",
    "VALUETOTEXT",
    "VAR.P",
    "VAR.S",
    "VSTACK",
    "WEBSERVICE",
    "WEIBULL.DIST",
    "WORKDAY.INTL",
    "WRAPCOLS",
    "WRAPROWS",
    "XLOOKUP",
    "XMATCH",
    "XOR",
    "Z.TEST",
};

// Upper-case function name -> full file prefix. Built once; the table is
// consulted for every call node a save writes.
const std::unordered_map<std::string_view, std::string_view>& prefix_by_name() {
  // The map is built on the first call, and C++ runs that initialisation once even when several
  // threads arrive together. It is never deleted, so a lookup made while other statics are being
  // destroyed still finds it. Its keys and values are views of string literals, which last as long
  // as the program.
  static const auto* map = [] {
    auto* m = new std::unordered_map<std::string_view, std::string_view>();
    // Room for twice the entries up front, so that filling the map never rehashes.
    m->reserve(std::size(kFutureFunctions) * 2);
    // emplace keeps the first entry for a key, so a name listed both with and without "_xlws."
    // would take the form that comes first in the table.
    for (std::string_view entry : kFutureFunctions) {
      if (entry.starts_with(kWorksheetPrefix)) {
        m->emplace(entry.substr(kWorksheetPrefix.size()), "_xlfn._xlws.");
      } else {
        m->emplace(entry, "_xlfn.");
      }
    }
    return m;
  }();
  return *map;
}

}  // namespace

// The span views the static array itself, so it stays valid for the whole run and shows the
// entries as listed, with "_xlws." still on FILTER and SORT.
std::span<const std::string_view> future_function_entries() { return kFutureFunctions; }

// Looks up an upper-case copy of the name and joins the prefix found to that copy. A name that
// already has a file prefix is no key of the map and gives none, so it is not prefixed twice.
std::optional<std::string> future_function_name(std::string_view name) {
  // No listed name is longer than this; longer names cannot match.
  constexpr size_t kLongest = 32;
  // This bound also keeps the copy below inside its fixed buffer. The longest entry,
  // FORECAST.ETS.SEASONALITY, has 24 characters; a listed name of more than 32 would need kLongest
  // raised, or it would never be found.
  if (name.empty() || name.size() > kLongest) return std::nullopt;
  char upper[kLongest];
  std::transform(name.begin(), name.end(), upper, core::ascii_upper);
  const std::string_view key(upper, name.size());
  const auto& map = prefix_by_name();
  const auto it = map.find(key);
  if (it == map.end()) return std::nullopt;
  // Built from the key and not from `name`: "xlookup" gives "_xlfn.XLOOKUP", with 6 + 7 = 13
  // characters reserved.
  std::string out;
  out.reserve(it->second.size() + key.size());
  out += it->second;
  out += key;
  return out;
}

}  // namespace xlsx
