#pragma once

// Where an operand stands in printed text, as far as a union is concerned.
// The comma that joins a union also separates function arguments and array
// items, so a bare comma reads as the union operator only inside
// parentheses; a union standing where one operand is expected (a whole
// formula, an argument, the operand of a tighter operator) prints in
// parentheses of its own. Trees that come from text already hold those
// parentheses; trees built from stored tokens, such as the union a defined
// name refers to, do not.

#include <cstdint>

#include "formula/expr.h"

namespace formula {

struct OperandPlace {
  enum class Slot : uint8_t {
    Free,           // any operator the place allows may bind here
    LeftOfUnion,    // a comma follows
    BeforePercent,  // a "%" follows
    Tight,          // an operator binding tighter than a union holds it
    // The operands of ":" and the trim operators, which all read from left
    // to right, and a reference word there pairs with the word across the
    // operator ('A1:B2.:.C3' reads 'A1:B2' first):
    LeftOfRange,      // the left operand
    RightOfRange,     // the right operand after a left one whose text ends
                      // in a reference pair or no reference word
    RightOfLoneCell,  // the right operand after a lone cell address
  };
  bool union_reads = false;  // a bare comma reads as a union here
  Slot slot = Slot::Free;
};

// A whole formula, a function argument, an array item.
inline constexpr OperandPlace kSingleOperandPlace{};
// Directly inside parentheses.
inline constexpr OperandPlace kInParenthesesPlace{true, OperandPlace::Slot::Free};

// Whether the node is a union that must print in parentheses at `place`.
bool union_needs_parentheses(const Expr& e, OperandPlace place);

// The place of a binary node's left or right operand.
OperandPlace binary_operand_place(const BinaryNode& b, bool left, OperandPlace parent);

// Whether "@" prints in its function form SINGLE(...): the operand's text
// after "@" would not read back as the whole operand.
bool intersection_prints_as_function(const Expr& operand);
// Whether a trim at `place` prints in its function form TRIMRANGE(...): no
// operator form reads back as its operand (a single cell, a call, a range
// of values), or it stands where an operator form would join the range
// before it. A trim over an error prints as the error.
bool trim_prints_as_function(const UnaryNode& trim, OperandPlace place);

// The place of a unary node's operand, its function forms included.
OperandPlace unary_operand_place(const UnaryNode& u, OperandPlace parent);

// Whether op is one of the trim operators ('.:', ':.', '.:.').
bool is_trim(UnaryOp op);

}  // namespace formula
