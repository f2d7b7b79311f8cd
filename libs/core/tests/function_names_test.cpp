/*
 * Pins the mapping between English and Spanish function names in both directions. Two tables give
 * the expected text for each direction, and a round trip feeds the output of one into the other.
 */
#include "core/function_names.h"

#include <gtest/gtest.h>

namespace core {
namespace {

// Case is ignored when looking a name up, and a miss returns the input as typed, so "Max" stays
// "Max".
TEST(LocalizeFunctionName, Table) {
  const struct {
    bool spanish;
    std::string_view name, localized;
  } cases[] = {
      {true, "sum", "SUMA"},
      {true, "Vlookup", "BUSCARV"},
      {true, "SUMIFS", "SUMIFS"},
      {true, "true", "VERDADERO"},
      {true, "FALSE", "FALSO"},
      {true, "average", "PROMEDIO"},
      {true, "If", "SI"},
      {true, "count", "CONTAR"},
      {true, "sumif", "SUMAR.SI"},
      {true, "COUNTIF", "CONTAR.SI"},
      {true, "today", "HOY"},
      {true, "Max", "Max"},
      {true, "", ""},
      {true, "SUMA", "SUMA"},
      {false, "SUM", "SUM"},
      {false, "sum", "sum"},
  };
  for (const auto& c : cases) EXPECT_EQ(localize_function_name(c.spanish, c.name), c.localized) << c.name;
}

// "sumar" comes back untouched although it starts with "suma": only a whole name matches.
TEST(DelocalizeFunctionName, Table) {
  const struct {
    bool spanish;
    std::string_view name, english;
  } cases[] = {
      {true, "suma", "SUM"},        {true, "contar.si", "COUNTIF"}, {true, "sumar", "sumar"},
      {true, "BuscarV", "VLOOKUP"}, {true, "verdadero", "TRUE"},    {true, "falso", "FALSE"},
      {true, "si", "IF"},           {true, "Promedio", "AVERAGE"},  {true, "hoy", "TODAY"},
      {true, "CONTAR", "COUNT"},    {true, "SUMAR.SI", "SUMIF"},    {true, "SUM", "SUM"},
      {false, "SUMA", "SUMA"},
  };
  for (const auto& c : cases) EXPECT_EQ(delocalize_function_name(c.spanish, c.name), c.english) << c.name;
}

TEST(FunctionNames, RoundTripThroughSpanish) {
  for (std::string_view name :
       {"SUM", "AVERAGE", "IF", "COUNT", "SUMIF", "COUNTIF", "VLOOKUP", "TODAY", "TRUE", "FALSE"}) {
    std::string_view spanish = localize_function_name(true, name);
    // Without this check the round trip would also pass if both functions merely returned their
    // input.
    EXPECT_NE(spanish, name);
    EXPECT_EQ(delocalize_function_name(true, spanish), name);
  }
}

}  // namespace
}  // namespace core
