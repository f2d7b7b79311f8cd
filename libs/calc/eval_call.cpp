// Dispatch of Call nodes to the evaluator's forms or the function library.

#include "calc/eval_call.h"

#include <algorithm>
#include <array>
#include <vector>

#include "calc/eval_context.h"
#include "calc/eval_nodes.h"
#include "calc/special_forms.h"
#include "core/ascii.h"
#include "functions/registry.h"
#include "model/workbook.h"

namespace calc {

using core::CellError;
using formula::Expr;

namespace {

using Form = EvalResult (*)(EvalFrame&, FormArgs);

// Selects the branch eval_call takes for a name found in the table; a name that is not in the
// table goes straight to call_function.
enum class Handling : uint8_t {
  Form,            // the evaluator's own form, after the count test
  Volatile,        // noted to the context, then a library call
  FunctionNameArg  // a library call whose argument may be a bare function name
};
// A further test on the argument count within its limits: IFS takes condition and value pairs, so
// an even count, and LET takes name and value pairs plus a final calculation, so an odd one.
enum class Parity : uint8_t { Any, Even, Odd };

// As an upper limit this can never be exceeded, so count_fits needs no special case for forms
// without a maximum.
constexpr size_t kAny = SIZE_MAX;

// One row of the dispatch table. Only rows handled as Form have a non-null function pointer, and
// only for them does eval_call look at the count fields; min_args, max_args, parity and too_few
// have no effect on the other two kinds.
struct Entry {
  std::string_view name;
  Handling handling;
  Form form = nullptr;
  size_t min_args = 0;
  size_t max_args = kAny;
  Parity parity = Parity::Any;
  CellError too_few = CellError::Value;  // the error for fewer than min_args
  size_t function_arg = 0;               // FunctionNameArg: the argument's position, from 1
  bool counted = true;                   // false: the form applies its own count rule
};

constexpr Entry form(std::string_view name, Form f, size_t min_args, size_t max_args,
                     Parity parity = Parity::Any, CellError too_few = CellError::Value) {
  return Entry{name, Handling::Form, f, min_args, max_args, parity, too_few, 0, true};
}
// For a form that must see its arguments whatever their number: eval_call skips count_fits, so the
// form itself has to cope with an empty or overlong list.
constexpr Entry uncounted_form(std::string_view name, Form f) {
  return Entry{name, Handling::Form, f, 0, kAny, Parity::Any, CellError::Value, 0, false};
}
constexpr Entry volatile_call(std::string_view name) { return Entry{name, Handling::Volatile}; }
// The position counts from 1, as in the function's signature: 3 for GROUPBY means args[2].
constexpr Entry function_name_call(std::string_view name, size_t arg) {
  return Entry{name, Handling::FunctionNameArg, nullptr, 0, kAny, Parity::Any, CellError::Value, arg, false};
}

// Sorted by name for binary search; the names are the normalised (upper-case)
// function names and match exactly.
constexpr std::array kEntries = {
    form("AGGREGATE", form_aggregate, 3, kAny),
    form("AREAS", form_areas, 1, kAny),
    form("BYCOL", form_bycol, 2, 2),
    form("BYROW", form_byrow, 2, 2),
    form("CELL", form_cell, 1, kAny),
    form("CHOOSE", form_choose, 2, kAny),
    form("COLUMN", form_column, 0, kAny),
    form("COLUMNS", form_columns, 1, 1),
    form("FORMULATEXT", form_formulatext, 1, kAny, Parity::Any, CellError::NA),
    function_name_call("GROUPBY", 3),
    form("IF", form_if, 1, 3),
    form("IFERROR", form_iferror, 2, 2),
    form("IFNA", form_ifna, 2, 2),
    form("IFS", form_ifs, 2, kAny, Parity::Even),
    form("INDEX", form_index, 1, 4),
    form("INDIRECT", form_indirect, 1, 2),
    form("ISFORMULA", form_isformula, 1, kAny, Parity::Any, CellError::NA),
    form("ISOMITTED", form_isomitted, 0, kAny),
    form("ISREF", form_isref, 0, kAny),
    form("LAMBDA", form_lambda, 1, kAny),
    form("LET", form_let, 3, kAny, Parity::Odd),
    form("MAKEARRAY", form_makearray, 3, 3),
    form("MAP", form_map, 2, kAny),
    volatile_call("NOW"),
    form("OFFSET", form_offset, 3, 5),
    function_name_call("PIVOTBY", 4),
    volatile_call("RAND"),
    volatile_call("RANDARRAY"),
    volatile_call("RANDBETWEEN"),
    form("REDUCE", form_reduce, 3, 3),
    form("ROW", form_row, 0, kAny),
    form("ROWS", form_rows, 1, 1),
    form("SCAN", form_scan, 3, 3),
    form("SHEET", form_sheet, 0, kAny),
    form("SHEETS", form_sheets, 0, kAny),
    form("SUBTOTAL", form_subtotal, 2, kAny),
    form("SWITCH", form_switch, 3, kAny),
    form("TEXT", form_text, 2, 2),
    volatile_call("TODAY"),
    form("TRIMRANGE", form_trimrange, 1, 3),
    uncounted_form("XLOOKUP", eval_xlookup),
};

// The binary search would silently miss a row that is out of order, and its calls would then go to
// the library instead, so a misplaced row stops the build. Equal names would pass this test, but
// the search would only ever find the first of them.
static_assert(std::is_sorted(kEntries.begin(), kEntries.end(),
                             [](const Entry& a, const Entry& b) { return a.name < b.name; }));

// The length of FORMULATEXT and RANDBETWEEN. It sizes kFirstLetters and bounds the lookup, so a
// longer name added to the table needs it raised.
constexpr size_t kLongestName = 11;

// Bit (c - 'A') of kFirstLetters[n] is set when some entry of n letters
// starts with c: most library calls (SUM, TEXTJOIN, VLOOKUP) are told apart
// from every form by one test instead of a search.
constexpr std::array<uint32_t, kLongestName + 1> kFirstLetters = [] {
  // The three-letter names are IFS, LET, MAP, NOW and ROW, so masks[3] has the bits of I, L, M, N
  // and R. SUM has three letters but starts with S, and is turned away without a search.
  std::array<uint32_t, kLongestName + 1> masks{};
  for (const Entry& e : kEntries) masks[e.name.size()] |= uint32_t(1) << (e.name[0] - 'A');
  return masks;
}();

// These limits match the early exits of find_entry: a row outside them could sit in the table and
// never be found.
static_assert(std::all_of(kEntries.begin(), kEntries.end(), [](const Entry& e) {
  return e.name.size() >= 2 && e.name.size() <= kLongestName && e.name[0] >= 'A' && e.name[0] <= 'Z';
}));

// Returns the table row for a name, or null when the evaluator has no handling of its own for it.
// The length is tested first because it indexes kFirstLetters. The result points into the constant
// table, so it stays valid for the whole run.
CALC_NOINLINE const Entry* find_entry(std::string_view name) {
  if (name.size() < 2 || name.size() > kLongestName) return nullptr;
  // Unsigned subtraction wraps for characters below 'A', so the one test against 26 rejects those
  // as well as lower-case letters, and keeps the shift below 32 bits.
  const unsigned letter = static_cast<unsigned char>(name[0]) - unsigned('A');
  if (letter >= 26 || (kFirstLetters[name.size()] >> letter & 1) == 0) return nullptr;
  // Names this short compare faster letter by letter than through a call.
  auto it = std::lower_bound(kEntries.begin(), kEntries.end(), name, [](const Entry& e, std::string_view n) {
    // This must order names just as the sorted check above does: by unsigned character, then the
    // shorter first when one is a prefix of the other, as IF comes before IFERROR.
    const size_t common = std::min(e.name.size(), n.size());
    for (size_t i = 0; i < common; ++i) {
      const auto a = static_cast<unsigned char>(e.name[i]), b = static_cast<unsigned char>(n[i]);
      if (a != b) return a < b;
    }
    return e.name.size() < n.size();
  });
  // The search yields the first row not less than the name, which for an unknown name is a
  // different row or the end.
  return it != kEntries.end() && it->name == name ? &*it : nullptr;
}

// Called only once count_fits has failed. FORMULATEXT() gives #N/A through too_few, while too many
// arguments or a wrong parity, such as IFS with three, give #VALUE!.
CellError count_error(const Entry& e, size_t n) {
  if (n < e.min_args) return e.too_few;
  return CellError::Value;
}

bool count_fits(const Entry& e, size_t n) {
  if (n < e.min_args || n > e.max_args) return false;
  if (e.parity == Parity::Even) return n % 2 == 0;
  if (e.parity == Parity::Odd) return n % 2 == 1;
  return true;
}

// GROUPBY and PIVOTBY name their aggregation by a bare function name, which
// the library receives as text.
CALC_NOINLINE EvalResult call_with_function_name(EvalFrame& frame, std::string_view name, FormArgs args,
                                                 size_t position) {
  // A call too short to have this argument, or one with something else there, such as a LAMBDA,
  // goes to the library unchanged.
  const size_t index = position - 1;
  if (index >= args.size() || !is_bare_function_name(frame, args[index]))
    return call_function(frame, name, args);
  // The argument nodes are const and belong to the formula, so the replacement is made in a copy
  // that lives until the call returns. In GROUPBY(A1:A9, B1:B9, sum) the third argument becomes
  // the text "SUM".
  std::vector<Expr> copy(args.begin(), args.end());
  copy[index] = Expr::text(core::ascii_to_upper(args[index].as<formula::NameNode>().name));
  return call_function(frame, name, copy);
}

}  // namespace

// Table rows take precedence over the library and over names holding lambdas, since call_function
// is reached only for names without a row or from the volatile and function-name branches.
EvalResult eval_call(EvalFrame& frame, std::string_view name, FormArgs args) {
  const Entry* e = find_entry(name);
  if (e == nullptr) return call_function(frame, name, args);
  switch (e->handling) {
    case Handling::Volatile:
      // Both the frame's counter and the context learn of the call before it runs, so the record
      // stands even when the call results in an error.
      ++frame.volatile_calls;
      frame.context->context_note_volatile_call(frame, args);
      return call_function(frame, name, args);
    case Handling::FunctionNameArg:
      return call_with_function_name(frame, name, args, e->function_arg);
    case Handling::Form:
      // The count is settled before any argument is evaluated, so a counted form can rely on its
      // limits: IF sees one to three arguments, and INDEX at most four.
      if (e->counted && !count_fits(*e, args.size())) return EvalResult::error(count_error(*e, args.size()));
      return e->form(frame, args);
  }
  // Each enumerator returns above, so this only answers for a value outside the enum.
  return EvalResult::error(CellError::Value);
}

bool is_bare_function_name(EvalFrame& frame, const Expr& arg) {
  const auto* node = arg.get_if<formula::NameNode>();
  if (node == nullptr) return false;
  // Names match without regard to case, so inside LET(Sum, 5, ...) a bare sum means the local
  // value and not the function. Defined names hide a function in the same way below.
  for (const Binding& b : frame.bindings)
    if (core::ascii_iequals(b.name, node->name)) return false;
  if (model::find_defined_name(frame.context->context_workbook(), node->name, frame.sheet) != nullptr)
    return false;
  // The node keeps the name as it was written, so it is upper-cased for the registry, matching the
  // text call_with_function_name passes on.
  return functions::find_function(core::ascii_to_upper(node->name)) != nullptr;
}

std::span<const SpecialFormInfo> special_form_catalogue() {
  // Static, because the returned span refers to this array after the function ends. The list is
  // separate from kEntries and nothing checks one against the other: a form added there is listed
  // only if it gets a row here too. XLOOKUP, the volatile functions, GROUPBY and PIVOTBY have
  // table rows but none here.
  static constexpr SpecialFormInfo kCatalogue[] = {
      {"IF", "Logical", "IF(logical_test, [value_if_true], [value_if_false])",
       "Returns one value if a condition is true and another if it's false."},
      {"IFS", "Logical", "IFS(test1, value1, ...)", "Returns the value of the first true condition."},
      {"IFERROR", "Logical", "IFERROR(value, value_if_error)",
       "Returns a fallback when a value is an error."},
      {"IFNA", "Logical", "IFNA(value, value_if_na)", "Returns a fallback when a value is #N/A."},
      {"CHOOSE", "Lookup", "CHOOSE(index_num, value1, [value2], ...)",
       "Picks a value from a list by position."},
      {"SWITCH", "Logical", "SWITCH(expression, value1, result1, ..., [default])",
       "Matches a value against a list of cases."},
      {"ROW", "Lookup", "ROW([reference])", "Row number of a reference."},
      {"COLUMN", "Lookup", "COLUMN([reference])", "Column number of a reference."},
      {"ROWS", "Lookup", "ROWS(array)", "Number of rows in a reference or array."},
      {"COLUMNS", "Lookup", "COLUMNS(array)", "Number of columns in a reference or array."},
      {"OFFSET", "Lookup", "OFFSET(reference, rows, cols, [height], [width])",
       "A reference shifted from a starting point."},
      {"INDIRECT", "Lookup", "INDIRECT(ref_text, [a1])", "The reference named by a text string."},
      {"INDEX", "Lookup", "INDEX(array, row_num, [column_num], [area_num])",
       "The value or reference at a position."},
      {"SUBTOTAL", "MathTrig", "SUBTOTAL(function_num, ref1, ...)", "A subtotal that can skip hidden rows."},
      {"AGGREGATE", "MathTrig", "AGGREGATE(function_num, options, ref1, ...)",
       "An aggregate that can skip hidden rows and errors."},
      {"TEXT", "Text", "TEXT(value, format_text)", "Formats a number as text."},
      {"LET", "Logical", "LET(name1, value1, ..., calculation)", "Names intermediate results."},
      {"LAMBDA", "Logical", "LAMBDA([parameter1, ...], calculation)", "Creates a reusable custom function."},
      {"MAP", "Logical", "MAP(array1, ..., lambda)", "Applies a LAMBDA to each value."},
      {"REDUCE", "Logical", "REDUCE(initial_value, array, lambda)", "Accumulates an array into one value."},
      {"SCAN", "Logical", "SCAN(initial_value, array, lambda)", "Running accumulation of an array."},
      {"BYROW", "Logical", "BYROW(array, lambda)", "Applies a LAMBDA to each row."},
      {"BYCOL", "Logical", "BYCOL(array, lambda)", "Applies a LAMBDA to each column."},
      {"MAKEARRAY", "Logical", "MAKEARRAY(rows, cols, lambda)", "Builds an array from a LAMBDA."},
      {"CELL", "Information", "CELL(info_type, [reference])", "Information about a cell."},
      {"ISREF", "Information", "ISREF(value)", "TRUE for references."},
      {"ISFORMULA", "Information", "ISFORMULA(reference)", "TRUE when the cell has a formula."},
      {"FORMULATEXT", "Lookup", "FORMULATEXT(reference)", "The formula of a cell as text."},
      {"SHEET", "Information", "SHEET([value])", "Sheet number."},
      {"SHEETS", "Information", "SHEETS([reference])", "Number of sheets."},
      {"AREAS", "Lookup", "AREAS(reference)", "Number of areas in a reference."},
      {"TRIMRANGE", "Lookup", "TRIMRANGE(range, [trim_rows], [trim_cols])",
       "A range or array without its blank outer rows and columns."},
      {"ISOMITTED", "Information", "ISOMITTED(argument)", "TRUE when a LAMBDA argument was left out."},
  };
  return kCatalogue;
}

// Matching is exact, so the caller must pass the upper-case name: "NOW" gives true and "now" gives
// false.
bool is_special_name(std::string_view name) { return find_entry(name) != nullptr; }

}  // namespace calc
