/*
 * Calls worksheet functions by name for the analysis tools. A call looks up the function, screens
 * the number arguments, wraps them and invokes the function with a context that gives fixed
 * answers, so results do not depend on a clock or random source.
 */
#include "analysis/sheet_function.h"

#include <cmath>
#include <vector>

#include "functions/registry.h"

namespace analysis {

namespace {

// The tools call only pure functions: no workbook, no criteria cells.
class ToolFunctionContext final : public functions::FunctionContext {
 public:
  bool date1904() const override { return false; }
  double now() override { return 0; }
  double next_random() override { return 0; }
  functions::CriterionAnswer eval_criterion_cell(int64_t, int64_t, const core::Array&, uint64_t) override {
    return functions::CriterionAnswer::NoFormula;
  }
};

}  // namespace

core::Value call_sheet_function(std::string_view name, std::span<const core::Value> args) {
  const functions::FunctionSpec* spec = functions::find_function(name);
  if (!spec) return core::Value::error(core::CellError::Name);
  // The lookup comes first, so an unknown name gives #NAME? even when an argument is not finite.
  // Numbers inside an array argument are not inspected here.
  for (const core::Value& v : args)
    if (v.is_number() && !std::isfinite(v.as_number())) return core::Value::error(core::CellError::Num);
  std::vector<functions::FunctionArg> call;
  call.reserve(args.size());
  for (const core::Value& v : args) call.push_back(functions::FunctionArg{v});
  ToolFunctionContext context;
  return functions::invoke_checked(*spec, call, context);
}

core::Value sheet_function_number(std::string_view name, std::initializer_list<double> args) {
  std::vector<core::Value> values;
  values.reserve(args.size());
  for (double x : args) values.push_back(core::Value::number(x));
  return call_sheet_function(name, values);
}

}  // namespace analysis
