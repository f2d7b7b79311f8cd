/*
 * Turns a database range, a field and a criteria range into the row numbers of the matching
 * records. database_query checks the arguments, resolves the field column, turns each criteria row
 * into a list of conditions once, then tests the records in ascending order against those lists.
 * Conditions whose header names a column read the cell directly, and the rest ask the function
 * context. run_database_function builds on that selection and gathers the numbers of the field
 * column. Row 0 holds the headers in both ranges, so records and criteria rows start at 1.
 */
#include "functions/database/database_query.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/number_locale.h"
#include "core/text_space.h"
#include "core/typed_input.h"
#include "core/unicode_text.h"
#include "functions/database_field.h"

namespace functions {

using core::CellError;
using core::Value;

// Reads outside the array give a shared static blank, so the returned reference stays valid even
// when no such cell exists.
const Value& DatabaseSelection::cell(uint64_t record, size_t col) const {
  static const Value kBlank;
  const core::Array& db = database();
  if (record >= db.rows || col >= db.cols) return kBlank;
  return db.at(record, col);
}

namespace {

// Whether a criteria text is taken as written rather than as a prefix.
bool criterion_text_is_whole(std::string_view text) {
  // An empty text must leave here, because front() and back() need at least one character.
  if (text.empty()) return false;
  char first = text.front();
  if (first == '<' || first == '=' || first == '>') return true;
  if (text.back() == '*') return true;
  if (core::lowercase_equals(text, "true") || core::lowercase_equals(text, "false")) return true;
  if (core::parse_error_name(text)) return true;
  // Text that reads as a number stays whole: "12" is parsed as it stands, while "Smi" becomes
  // "Smi*" in condition_criterion.
  return core::parse_number_input(core::trim_white_space(text), false, core::default_locale()).has_value();
}

// Numbers, logicals and errors become operands directly. The rest is read as text, so the caller
// has to drop blank and array cells first.
Criterion condition_criterion(const Value& v) {
  Criterion criterion;
  switch (v.kind()) {
    case core::ValueKind::Number:
      criterion.operand = CriterionOperand::number(v.as_number());
      return criterion;
    case core::ValueKind::Bool:
      criterion.operand = CriterionOperand::boolean(v.as_bool());
      return criterion;
    case core::ValueKind::Error:
      criterion.operand = CriterionOperand::error(v.as_error());
      return criterion;
    default:
      break;
  }
  std::string_view text = v.as_text();
  if (criterion_text_is_whole(text)) return parse_criterion(text);
  std::string prefix(text);
  prefix += '*';
  return parse_criterion(prefix);
}

// Gives a zero-based column, an empty optional when no field was given, or an error. The empty
// optional is a success here, and each caller decides whether it can do without a field.
core::CellResult<std::optional<size_t>> resolve_field(const Value& argument, const core::Array& db) {
  if (argument.is_array() && argument.as_array().data.empty()) return std::optional<size_t>();
  const Value& v = scalar_of(argument);
  switch (v.kind()) {
    case core::ValueKind::Empty:
      return std::optional<size_t>();
    case core::ValueKind::Number: {
      // The fraction is cut before the range check, so 2.9 means the second column (index 1) and
      // 0.5 becomes 0 and fails. The negated test also turns away NaN.
      double n = std::trunc(v.as_number());
      if (!(n >= 1 && n <= static_cast<double>(db.cols))) return CellError::Value;
      return std::optional<size_t>(static_cast<size_t>(n) - 1);
    }
    case core::ValueKind::Text: {
      auto column = find_database_field(db, v.as_text());
      if (!column) return CellError::Value;
      return std::optional<size_t>(*column);
    }
    case core::ValueKind::Error:
      return v.as_error();
    default:
      break;
  }
  return CellError::Value;
}

}  // namespace

core::CellResult<DatabaseSelection> database_query(Args args, FunctionContext& context) {
  if (args.size() < 3) return CellError::Value;
  if (args[0].value.is_error()) return args[0].value.as_error();
  if (args[2].value.is_error()) return args[2].value.as_error();
  DatabaseSelection selection;
  selection.value_ = args[0].value;
  if (!selection.value_.is_array()) selection.single_ = core::array_from_value(selection.value_);
  // This reference points into selection, so value_ and single_ must be settled before it is taken
  // and left alone while it is used.
  const core::Array& db = selection.database();

  core::Array single_criteria;
  const core::Array* criteria = nullptr;
  if (args[2].value.is_array()) {
    criteria = &args[2].value.as_array();
  } else {
    single_criteria = core::array_from_value(args[2].value);
    criteria = &single_criteria;
  }

  // Resolved only after the database and criteria errors were returned, which keeps the error
  // order the header promises.
  auto field = resolve_field(args[1].value, db);
  if (!field) return field.error();
  selection.field = *field;

  // Build each criteria row's conditions once.
  std::vector<std::vector<CriteriaCondition>> rows;
  // Starts below the header row. Criteria with a header alone leave rows empty, and then every
  // record is selected.
  for (uint64_t r = 1; r < criteria->rows; ++r) {
    std::vector<CriteriaCondition> conditions;
    for (uint64_t c = 0; c < criteria->cols; ++c) {
      const Value& v = criteria->at(r, c);
      // Blank criteria cells add no condition. A row of nothing but blanks still gets its empty
      // list, which every record meets.
      if (v.is_empty() || v.is_array()) continue;
      CriteriaCondition condition;
      condition.criteria_col = c;
      condition.criterion = condition_criterion(v);
      const Value& header = criteria->at(0, c);
      if (header.is_number()) {
        // A header matching no column leaves target empty, and that marks the condition as
        // computed.
        condition.target = find_database_field(db, core::number_to_text(header.as_number()));
      } else if (header.is_text()) {
        condition.target = find_database_field(db, header.as_text());
      } else if (header.is_bool()) {
        condition.target = find_database_field(db, header.as_bool() ? "TRUE" : "FALSE");
      }
      conditions.push_back(std::move(condition));
    }
    // Pushed even when empty, so that rows[r] stays criteria row r + 1, the row number handed to
    // eval_criterion_cell below.
    rows.push_back(std::move(conditions));
  }

  // A blank record meets a row whose conditions all test a field and all
  // accept a blank; a computed condition is not decided for records that
  // were never read.
  const uint64_t written_rows = written_extent(args[0]).rows;
  // With 1000 written rows and 40 rows held in the array, 960 blank records are counted together
  // instead of being listed in records.
  if (written_rows > db.rows) {
    const auto blank_meets = [](const std::vector<CriteriaCondition>& conditions) {
      return std::all_of(conditions.begin(), conditions.end(), [](const CriteriaCondition& condition) {
        return condition.target && criterion_matches(condition.criterion, Value());
      });
    };
    if (rows.empty() || std::any_of(rows.begin(), rows.end(), blank_meets))
      selection.blank_records_beyond = written_rows - db.rows;
  }

  for (uint64_t record = 1; record < db.rows; ++record) {
    bool selected = rows.empty();
    // Stops at the first criteria row that holds, so a record matching several rows is listed
    // once.
    for (size_t r = 0; r < rows.size() && !selected; ++r) {
      selected = true;
      for (const CriteriaCondition& condition : rows[r]) {
        bool met;
        if (condition.target) {
          met = criterion_matches(condition.criterion, selection.cell(record, *condition.target));
        } else {
          // Only an Accepts answer meets the condition; any other answer rejects the record for
          // this row.
          met = context.eval_criterion_cell(static_cast<int64_t>(r + 1),
                                            static_cast<int64_t>(condition.criteria_col), db,
                                            record) == CriterionAnswer::Accepts;
        }
        if (!met) {
          selected = false;
          break;
        }
      }
    }
    if (selected) selection.records.push_back(record);
  }
  return selection;
}

core::CellResult<std::vector<double>> run_database_function(Args args, FunctionContext& context) {
  auto selection = database_query(args, context);
  if (!selection) return selection.error();
  // A missing field is an error here, although database_query lets it through.
  if (!selection.value().field) return CellError::Value;
  std::vector<double> numbers;
  for (uint64_t record : selection.value().records) {
    const Value& v = selection.value().cell(record, *selection.value().field);
    // Text, logicals, blanks and errors in the field column are passed over, so the result can be
    // shorter than the record list, or empty.
    if (v.is_number()) numbers.push_back(v.as_number());
  }
  return numbers;
}

}  // namespace functions
