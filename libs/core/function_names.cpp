/*
 * Translates names by a linear, case-insensitive scan of one table shared by both directions, and
 * hands back the caller's own view when nothing matches.
 */
#include "core/function_names.h"

#include "core/ascii.h"

namespace core {
namespace {

struct NamePair {
  std::string_view english;
  std::string_view spanish;
};

// The first match wins, so a name must be unique in its column for a translation to turn back into
// the name it came from.
constexpr NamePair kSpanishNames[] = {
    {"SUM", "SUMA"},       {"AVERAGE", "PROMEDIO"},  {"IF", "SI"},           {"COUNT", "CONTAR"},
    {"SUMIF", "SUMAR.SI"}, {"COUNTIF", "CONTAR.SI"}, {"VLOOKUP", "BUSCARV"}, {"TODAY", "HOY"},
    {"TRUE", "VERDADERO"}, {"FALSE", "FALSO"},
};

}  // namespace

std::string_view localize_function_name(bool spanish, std::string_view name) {
  if (!spanish) return name;
  for (const NamePair& pair : kSpanishNames)
    if (ascii_iequals(name, pair.english)) return pair.spanish;
  return name;
}

std::string_view delocalize_function_name(bool spanish, std::string_view name) {
  if (!spanish) return name;
  for (const NamePair& pair : kSpanishNames)
    if (ascii_iequals(name, pair.spanish)) return pair.english;
  return name;
}

}  // namespace core
