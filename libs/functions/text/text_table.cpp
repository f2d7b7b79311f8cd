// The text rows.

#include <cstdint>
#include <iterator>
#include <vector>

#include "functions/function_entry.h"
#include "functions/module_tables.h"
#include "functions/table_arg_kinds.h"
#include "functions/text/text_functions.h"

namespace functions {
namespace text_rows {

using enum FunctionCategory;

// name, kinds, signature, description, min, max, implementation, category, flags
constexpr FunctionSpec kRows[] = {
    {"CONCATENATE", kKinds1, "CONCATENATE(text1, [text2], ...)", "Joins several text values into one.", 1,
     kAny, function_concatenate, Text, 0},
    {"CONCAT", kKinds0, "CONCAT(text1, [text2], ...)",
     "Joins text from values and every cell of ranges, without a separator.", 1, kAny, function_concat, Text,
     kFlagRangeViews},
    {"TEXTJOIN", kKinds010, "TEXTJOIN(delimiter, ignore_empty, text1, [text2], ...)",
     "Joins text from values and ranges with a delimiter, optionally skipping empty items.", 3, kAny,
     function_textjoin, Text, kFlagRangeViews},
    {"LEFT", kKinds1, "LEFT(text, [num_chars])", "Returns the first characters of a text.", 1, 2,
     function_left, Text, 0},
    {"LEFTB", kKinds1, "LEFTB(text, [num_bytes])",
     "Byte version of LEFT (same as LEFT for single-byte text).", 1, 2, function_left, Text, 0},
    {"RIGHT", kKinds1, "RIGHT(text, [num_chars])", "Returns the last characters of a text.", 1, 2,
     function_right, Text, 0},
    {"RIGHTB", kKinds1, "RIGHTB(text, [num_bytes])",
     "Byte version of RIGHT (same as RIGHT for single-byte text).", 1, 2, function_right, Text, 0},
    {"MID", kKinds1, "MID(text, start_num, num_chars)", "Returns characters from the middle of a text.", 3, 3,
     function_mid, Text, 0},
    {"MIDB", kKinds1, "MIDB(text, start_num, num_bytes)",
     "Byte version of MID (same as MID for single-byte text).", 3, 3, function_mid, Text, 0},
    {"LEN", kKinds1, "LEN(text)", "Counts the characters in a text.", 1, 1, function_len, Text, 0},
    {"LENB", kKinds1, "LENB(text)", "Byte version of LEN (same as LEN for single-byte text).", 1, 1,
     function_len, Text, 0},
    {"LOWER", kKinds1, "LOWER(text)", "Converts text to lower case.", 1, 1, function_lower, Text, 0},
    {"UPPER", kKinds1, "UPPER(text)", "Converts text to upper case.", 1, 1, function_upper, Text, 0},
    {"PROPER", kKinds1, "PROPER(text)", "Capitalises the first letter of each word and lower-cases the rest.",
     1, 1, function_proper, Text, 0},
    {"TRIM", kKinds1, "TRIM(text)",
     "Removes leading and trailing spaces and collapses runs of spaces to one.", 1, 1, function_trim, Text,
     0},
    {"CLEAN", kKinds1, "CLEAN(text)", "Removes non-printable control characters from text.", 1, 1,
     function_clean, Text, 0},
    {"SUBSTITUTE", kKinds1, "SUBSTITUTE(text, old_text, new_text, [instance_num])",
     "Replaces occurrences of one text with another, optionally only a given occurrence.", 3, 4,
     function_substitute, Text, 0},
    {"REPLACE", kKinds1, "REPLACE(old_text, start_num, num_chars, new_text)",
     "Replaces part of a text by position.", 4, 4, function_replace, Text, 0},
    {"REPLACEB", kKinds1, "REPLACEB(old_text, start_num, num_bytes, new_text)", "Byte version of REPLACE.", 4,
     4, function_replace, Text, 0},
    {"REPT", kKinds1, "REPT(text, number_times)", "Repeats a text a given number of times.", 2, 2,
     function_rept, Text, 0},
    {"FIND", kKinds1, "FIND(find_text, within_text, [start_num])",
     "Finds the position of one text in another (case-sensitive).", 2, 3, function_find, Text, 0},
    {"FINDB", kKinds1, "FINDB(find_text, within_text, [start_num])", "Byte version of FIND.", 2, 3,
     function_find, Text, 0},
    {"SEARCH", kKinds1, "SEARCH(find_text, within_text, [start_num])",
     "Finds the position of one text in another, ignoring case and allowing wildcards.", 2, 3,
     function_search, Text, 0},
    {"SEARCHB", kKinds1, "SEARCHB(find_text, within_text, [start_num])", "Byte version of SEARCH.", 2, 3,
     function_search, Text, 0},
    {"EXACT", kKinds1, "EXACT(text1, text2)", "TRUE when two texts are identical, including case.", 2, 2,
     function_exact, Text, 0},
    {"CHAR", kKinds1, "CHAR(number)", "Returns the character for a code from the Windows-1252 character set.",
     1, 1, function_char, Text, 0},
    {"CODE", kKinds1, "CODE(text)", "Returns the Windows-1252 code of the first character of a text.", 1, 1,
     function_code, Text, 0},
    {"UNICHAR", kKinds1, "UNICHAR(number)", "Returns the character for a Unicode code point.", 1, 1,
     function_unichar, Text, 0},
    {"UNICODE", kKinds1, "UNICODE(text)", "Returns the Unicode code point of the first character of a text.",
     1, 1, function_unicode, Text, 0},
    {"VALUE", kKinds1, "VALUE(text)", "Converts text that looks like a number, date or time into a number.",
     1, 1, function_value, Text, 0},
    {"NUMBERVALUE", kKinds1, "NUMBERVALUE(text, [decimal_separator], [group_separator])",
     "Converts text to a number using the given decimal and group separators.", 1, 3, function_numbervalue,
     Text, 0},
    {"FIXED", kKinds1, "FIXED(number, [decimals], [no_commas])",
     "Rounds a number and formats it as text with fixed decimals and optional thousands separators.", 1, 3,
     function_fixed, Text, 0},
    {"DOLLAR", kKinds1, "DOLLAR(number, [decimals])", "Formats a number as currency text.", 1, 2,
     function_dollar, Text, 0},
    {"USDOLLAR", kKinds1, "USDOLLAR(number, [decimals])", "Formats a number as currency text, like DOLLAR.",
     1, 2, function_dollar, Compatibility, 0},
    {"BAHTTEXT", kKinds1, "BAHTTEXT(number)", "Spells out a number in Thai words with Baht.", 1, 1,
     function_bahttext, Text, 0},
    {"T", kKinds1, "T(value)", "Returns the value if it is text, otherwise empty text.", 1, 1, function_t,
     Text, 0},
    {"TEXTBEFORE", kKinds101110,
     "TEXTBEFORE(text, delimiter, [instance_num], [match_mode], [match_end], [if_not_found])",
     "Returns the text that comes before a delimiter.", 2, 6, function_textbefore, Text, 0},
    {"TEXTAFTER", kKinds101110,
     "TEXTAFTER(text, delimiter, [instance_num], [match_mode], [match_end], [if_not_found])",
     "Returns the text that comes after a delimiter.", 2, 6, function_textafter, Text, 0},
    {"TEXTSPLIT", kKinds100110,
     "TEXTSPLIT(text, col_delimiter, [row_delimiter], [ignore_empty], [match_mode], [pad_with])",
     "Splits text into a grid of columns and rows at the given delimiters.", 2, 6, function_textsplit, Text,
     0},
    {"VALUETOTEXT", kKinds1, "VALUETOTEXT(value, [format])",
     "Converts any value to text, optionally in strict (quoted) form.", 1, 2, function_valuetotext, Text, 0},
    {"ARRAYTOTEXT", kKinds01, "ARRAYTOTEXT(array, [format])",
     "Converts an array to text, either as a comma list or as a strict array constant.", 1, 2,
     function_arraytotext, Text, 0},
    {"REGEXTEST", kKinds1, "REGEXTEST(text, pattern, [case_sensitivity])",
     "TRUE when a regular expression matches somewhere in the text.", 2, 3, function_regextest, Text, 0},
    {"REGEXEXTRACT", kKinds1, "REGEXEXTRACT(text, pattern, [return_mode], [case_sensitivity])",
     "Extracts the first match, all matches or the capture groups of a regular expression.", 2, 4,
     function_regexextract, Text, 0},
    {"REGEXREPLACE", kKinds1, "REGEXREPLACE(text, pattern, replacement, [occurrence], [case_sensitivity])",
     "Replaces matches of a regular expression, all of them or a chosen occurrence.", 3, 5,
     function_regexreplace, Text, 0},
    {"ASC", kKinds1, "ASC(text)",
     "Converts full-width characters to half-width (no change for single-byte text).", 1, 1, function_asc,
     Text, 0},
    {"DBCS", kKinds1, "DBCS(text)",
     "Converts half-width characters to full-width (no change in this locale).", 1, 1, function_asc, Text, 0},
    {"JIS", kKinds1, "JIS(text)", "Converts half-width characters to full-width (no change in this locale).",
     1, 1, function_asc, Text, 0},
    {"PHONETIC", kKinds1, "PHONETIC(reference)",
     "Returns the phonetic (furigana) text; here the text itself.", 1, 1, function_asc, Text, 0},
};

}  // namespace text_rows

// Each call builds a new vector, so a caller may reorder or extend its copy while the constexpr
// table stays as it is; the rows come in table order. Several names share one implementation: LEN
// and LENB both point at function_len, and ASC, DBCS, JIS and PHONETIC at function_asc. A change
// to such a function therefore changes every name that uses it. lift_text_kernel also picks its
// fast path by the implementation pointer, not the name, so LENB is lifted like LEN, and a row
// moved to a new function loses that path until the kernel tests for it.
std::vector<FunctionSpec> text_function_specs() {
  return {std::begin(text_rows::kRows), std::end(text_rows::kRows)};
}

}  // namespace functions
