/*
 * Grows a formula by mutual recursion: an expression joins or wraps operands, an operand may be a
 * call, and a call's arguments are expressions again. The depth handed down ends this, since deep
 * expressions shrink to one operand and deep operands give a number in place of a call. All
 * choices draw on one seeded engine, so each text depends on the seed and on how many texts were
 * taken before it.
 */
#pragma once

// Random formula texts from a small grammar: operators, calls, references
// with and without sheets, ranges, rows, columns, structured references,
// arrays, texts and numbers. Some texts do not parse; callers skip those.

#include <cstdint>
#include <random>
#include <string>

namespace formula_test {

class FormulaGenerator {
 public:
  explicit FormulaGenerator(uint32_t seed) : rng_(seed) {}

  std::string formula() { return "=" + expr(0); }

 private:
  std::string expr(int depth) {
    if (depth > 4) return operand(depth);
    switch (pick(6)) {
      case 0:
      case 1: {
        // The last entry, a space, is the intersection operator; the count given to pick must
        // match this list.
        static const char* ops[] = {"+", "-", "*", "/", "^", "&", "=", "<>", "<", ">", "<=", ">=", " "};
        return operand(depth) + ops[pick(13)] + operand(depth);
      }
      case 2:
        return "(" + expr(depth + 1) + ")";
      case 3:
        return call(depth);
      case 4:
        return std::string(pick(2) ? "-" : "+") + operand(depth) + (pick(3) == 0 ? "%" : "");
      default:
        return operand(depth);
    }
  }

  std::string operand(int depth) {
    switch (pick(9)) {
      case 0:
        return number();
      case 1:
        return text();
      case 2:
        return sheet() + cell();
      case 3:
        return sheet() + cell() + ":" + cell();
      case 4:
        return pick(2) ? "$" + std::to_string(pick(9) + 1) + ":" + std::to_string(pick(99) + 1) : "B:$AA";
      case 5:
        return structured();
      case 6:
        // From depth 4 on a number replaces the call; expr stops at depth 5 with one operand, so
        // the two limits together end the recursion.
        return depth < 4 ? call(depth + 1) : number();
      case 7:
        return pick(2) ? "{1,-2.5;\"x\",#N/A}" : "TRUE";
      default:
        return cell() + (pick(2) ? "#" : "");
    }
  }

  std::string call(int depth) {
    static const char* names[] = {"SUM", "IF", "_xlfn.XLOOKUP", "f"};
    std::string s = names[pick(4)];
    s += "(";
    const uint32_t args = pick(4);
    for (uint32_t i = 0; i < args; ++i) {
      if (i) s += ",";
      // With two arguments and the first omitted this gives "IF(,A1)"; a sole omitted argument
      // reads the same as an empty list.
      if (pick(5) != 0) s += expr(depth + 1);  // else an omitted argument
    }
    return s + ")";
  }

  std::string number() {
    static const char* numbers[] = {"0", "1", "2.5", "1E+20", "0.001", "123456789012345", "1e-12"};
    return numbers[pick(7)];
  }
  std::string text() {
    static const char* texts[] = {"\"\"", "\"a\"\"b\"", "\"x y\"", "\"\"\"\""};
    return texts[pick(4)];
  }
  std::string sheet() {
    static const char* sheets[] = {"",         "",         "Sheet1!",      "'My Sheet'!", "'2023'!",
                                   "'Q1''s'!", "Jan:Mar!", "'Jan:Mar 2'!", "'A1'!",       "'true'!"};
    return sheets[pick(10)];
  }
  std::string cell() {
    // Columns run from A to ZZ and rows from 1 to 1048576, so the address is inside the sheet;
    // each dollar sign is drawn separately.
    std::string s = pick(2) ? "$" : "";
    s += char('A' + pick(26));
    if (pick(3) == 0) s += char('A' + pick(26));
    if (pick(2)) s += "$";
    return s + std::to_string(pick(1048576) + 1);
  }
  std::string structured() {
    static const char* refs[] = {"T[]",
                                 "T[@]",
                                 "T[#All]",
                                 "T[Qty]",
                                 "T[@Qty]",
                                 "T[@[Unit Price]]",
                                 "[@x]",
                                 "T[[#Headers],[A]:[B]]",
                                 "T[ pad ]",
                                 "T[Q'#1]",
                                 "T[[#This Row],[a'[b']]]"};
    return refs[pick(11)];
  }

  // The distribution includes both bounds, hence n - 1; n must be at least 1, as 0 would wrap to
  // the largest uint32_t.
  uint32_t pick(uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(rng_); }

  std::mt19937 rng_;
};

}  // namespace formula_test
