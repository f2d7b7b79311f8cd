/*
 * Draws a dialog with three states, all kept in its JSON values: a list of analysis tools, the
 * input form of one tool, and a question about overwriting. "pick" marks the highlighted row,
 * "tool" brings up the form, and a true "askOverwrite" puts the question ahead of both. A single
 * constant table gives each tool its id, title and fields, and the list, the form and the lookups
 * all read it. Choosing a tool replaces the values with that tool's defaults, which moves the next
 * frame on to the form. No command is run here; the outcome is reported through `confirmed` and
 * `keep_open`.
 */
#include <nlohmann/json.hpp>

#include <array>

#include "engine/document.h"
#include "toolkit/scroll_area.h"
#include "ui/dialogs/bodies/bodies.h"
#include "ui/dialogs/dialog_view.h"
#include "ui/dialogs/host.h"
#include "ui/dialogs/window.h"
#include "ui/widgets/dialog_footer.h"

namespace ui {

namespace {

using Json = nlohmann::json;

// An enumerator stands for a key together with its label, not for a key alone. MeanConfidence and
// RegressionConfidence both store under "confidence" with different labels, which works because no
// tool lists both.
enum class AnalysisField : uint8_t {
  Range,
  GroupedBy,
  Labels,
  Alpha,
  Summary,
  MeanConfidence,
  KthLargest,
  KthSmallest,
  Damping,
  StandardErrors,
  Range1,
  Range2,
  Bins,
  Pareto,
  Cumulative,
  Interval,
  InputY,
  InputX,
  ConstantZero,
  RegressionConfidence,
  Residuals,
  StandardizedResiduals,
  NormalProbability,
  HypothesizedDifference,
};

// The first argument of each field is the JSON key its value is stored under, so it has to match
// the keys in analysis_tool_defaults. The switch has no default label, which lets a compiler warn
// about an enumerator without a case; the last return serves values outside the enumeration.
DialogField analysis_field(AnalysisField field) {
  switch (field) {
    case AnalysisField::Range:
      return DialogField::text("range", "Input Range:");
    case AnalysisField::GroupedBy:
      return DialogField::choice("groupedBy", "Grouped By:", {{"columns", "Columns"}, {"rows", "Rows"}});
    case AnalysisField::Labels:
      return DialogField::check("labels", "Labels in first row");
    case AnalysisField::Alpha:
      return DialogField::entry("alpha", "Alpha:");
    case AnalysisField::Summary:
      return DialogField::check("summary", "Summary statistics");
    case AnalysisField::MeanConfidence:
      return DialogField::entry("confidence", "Confidence Level for Mean (%), blank for none:");
    case AnalysisField::KthLargest:
      return DialogField::entry("kthLargest", "Kth Largest (blank for none):");
    case AnalysisField::KthSmallest:
      return DialogField::entry("kthSmallest", "Kth Smallest (blank for none):");
    case AnalysisField::Damping:
      return DialogField::entry("damping", "Damping factor:");
    case AnalysisField::StandardErrors:
      return DialogField::check("standardErrors", "Standard Errors");
    case AnalysisField::Range1:
      return DialogField::text("range1", "Variable 1 Range:");
    case AnalysisField::Range2:
      return DialogField::text("range2", "Variable 2 Range:");
    case AnalysisField::Bins:
      return DialogField::text("bins", "Bin Range (blank for automatic bins):");
    case AnalysisField::Pareto:
      return DialogField::check("pareto", "Pareto (sorted histogram)");
    case AnalysisField::Cumulative:
      return DialogField::check("cumulative", "Cumulative Percentage");
    case AnalysisField::Interval:
      return DialogField::entry("interval", "Interval:");
    case AnalysisField::InputY:
      return DialogField::text("inputY", "Input Y Range:");
    case AnalysisField::InputX:
      return DialogField::text("inputX", "Input X Range:");
    case AnalysisField::ConstantZero:
      return DialogField::check("constantZero", "Constant is Zero");
    case AnalysisField::RegressionConfidence:
      return DialogField::entry("confidence", "Confidence Level (%):");
    case AnalysisField::Residuals:
      return DialogField::check("residuals", "Residuals");
    case AnalysisField::StandardizedResiduals:
      return DialogField::check("standardizedResiduals", "Standardized Residuals");
    case AnalysisField::NormalProbability:
      return DialogField::check("normalProbability", "Normal Probability");
    case AnalysisField::HypothesizedDifference:
      return DialogField::entry("hypothesizedDifference", "Hypothesized Mean Difference:");
  }
  return DialogField::text("range", "Input Range:");
}

// An initializer_list does not own its elements. The entries can hold one because the table and
// kTwoSampleFields have static storage, so the arrays behind them last as long as the program. An
// AnalysisTool built from a braced list inside a function and returned from it would point at dead
// memory.
struct AnalysisTool {
  std::string_view id;
  std::string_view title;
  std::initializer_list<AnalysisField> fields;
};

using F = AnalysisField;
// Shared by the three t-tests. The F-test lists its own fields, as it has no hypothesized
// difference.
constexpr std::initializer_list<AnalysisField> kTwoSampleFields = {
    F::Range1, F::Range2, F::HypothesizedDifference, F::Labels, F::Alpha};

// The order of the entries is the order of the list on screen, and the order inside `fields` is
// the order of the form's field list. The size is written out, so a new tool needs a higher count:
// too many entries do not compile, and too high a count would add an empty row.
const std::array<AnalysisTool, 13> kAnalysisToolTable = {{
    {"anovaSingle", "Anova: Single Factor", {F::Range, F::GroupedBy, F::Labels, F::Alpha}},
    {"correlation", "Correlation", {F::Range, F::GroupedBy, F::Labels}},
    {"covariance", "Covariance", {F::Range, F::GroupedBy, F::Labels}},
    {"descriptive",
     "Descriptive Statistics",
     {F::Range, F::GroupedBy, F::Labels, F::Summary, F::MeanConfidence, F::KthLargest, F::KthSmallest}},
    {"exponentialSmoothing", "Exponential Smoothing", {F::Range, F::Labels, F::Damping, F::StandardErrors}},
    {"fTest", "F-Test Two-Sample for Variances", {F::Range1, F::Range2, F::Labels, F::Alpha}},
    {"histogram", "Histogram", {F::Range, F::Bins, F::Labels, F::Pareto, F::Cumulative}},
    {"movingAverage", "Moving Average", {F::Range, F::Labels, F::Interval, F::StandardErrors}},
    {"rankPercentile", "Rank and Percentile", {F::Range, F::GroupedBy, F::Labels}},
    {"regression",
     "Regression",
     {F::InputY, F::InputX, F::Labels, F::ConstantZero, F::RegressionConfidence, F::Residuals,
      F::StandardizedResiduals, F::NormalProbability}},
    {"tTestPaired", "t-Test: Paired Two Sample for Means", kTwoSampleFields},
    {"tTestEqual", "t-Test: Two-Sample Assuming Equal Variances", kTwoSampleFields},
    {"tTestUnequal", "t-Test: Two-Sample Assuming Unequal Variances", kTwoSampleFields},
}};

// Returns a pointer into the constant table, so it stays valid when `values` is replaced. A
// missing key, a non-string and an unknown id all give null. The same lookup serves "pick" for the
// highlighted row and "tool" for the open form.
const AnalysisTool* analysis_tool(const Json& values, const char* key) {
  auto it = values.is_object() ? values.find(key) : values.end();
  if (!values.is_object() || it == values.end() || !it->is_string()) return nullptr;
  for (const AnalysisTool& tool : kAnalysisToolTable)
    if (*it == tool.id) return &tool;
  return nullptr;
}

// Replace confirms again with the same inputs plus "overwrite"; Cancel drops just the question, so
// the next frame shows the form with its inputs intact. Both erase "askOverwrite", since otherwise
// the question would cover the form in each later frame.
void overwrite_prompt_buttons(tk::Ui& ui, Json& values, bool& confirmed) {
  ui.horizontal([&](tk::Ui& row) {
    if (row.button("Replace").clicked) {
      values.erase("askOverwrite");
      values["overwrite"] = true;
      confirmed = true;
    }
    if (row.button("Cancel").clicked) values.erase("askOverwrite");
  });
}

// The tool chosen by a double click, if any.
const AnalysisTool* analysis_tool_list(tk::Ui& ui, Json& values) {
  const AnalysisTool* chosen = nullptr;
  const AnalysisTool* picked = analysis_tool(values, "pick");
  tk::ScrollArea::vertical().id_salt("analysis_tools").max_height(260).show(ui, [&](tk::Ui& list) {
    list.ctx().begin_keyed_list();
    for (const AnalysisTool& tool : kAnalysisToolTable) {
      // Comparing addresses is enough, because `picked` points into the same table that the loop
      // walks.
      tk::Response r = list.selectable_label(picked == &tool, tool.title);
      if (r.clicked || r.double_clicked) values["pick"] = std::string(tool.id);
      if (r.double_clicked) chosen = &tool;
    }
    list.ctx().end_keyed_list();
  });
  return chosen;
}

// An option is chosen by its radio button or simply by editing the text beside it. With "newSheet"
// active, typing D1 as the output range changes "output" from "" to "D1" and switches "outputTo"
// to "range".
void output_option_row(tk::Ui& ui, Dialog& dialog, std::string_view label, std::string_view option,
                       const char* key) {
  Json& values = dialog.values;
  ui.horizontal([&](tk::Ui& row) {
    if (row.radio(analysis_output_to(values) == option, label).clicked)
      values["outputTo"] = std::string(option);
    // This has to be a copy: a reference would follow the edit and never differ from it. The
    // contains() test keeps operator[] from adding a null entry for an absent key.
    Json before = values.contains(key) ? values[key] : Json(nullptr);
    dialog_text_field(row, dialog, key, 160);
    if (values.contains(key) && values[key] != before) values["outputTo"] = std::string(option);
  });
}

}  // namespace

std::optional<std::string_view> analysis_tool_title(std::string_view tool) {
  for (const AnalysisTool& entry : kAnalysisToolTable)
    if (entry.id == tool) return entry.title;
  return std::nullopt;
}

std::vector<DialogField> analysis_tool_fields(std::string_view tool) {
  std::vector<DialogField> fields;
  for (const AnalysisTool& entry : kAnalysisToolTable)
    if (entry.id == tool)
      for (AnalysisField field : entry.fields) fields.push_back(analysis_field(field));
  return fields;
}

// Text keys are filled for all tools, whether or not the chosen one shows them, and numbers are
// stored as text because they are typed into entry fields. The selection goes into "range" and
// "range1" in every case, but into "inputY" only for regression. "confidence" starts at 95 for
// regression and blank otherwise, where blank means none in the descriptive form.
Json analysis_tool_defaults(std::string_view tool, const std::string& selection) {
  bool regression = tool == "regression";
  Json values = {{"tool", tool},
                 {"range", selection},
                 {"range1", selection},
                 {"inputY", regression ? selection : std::string()},
                 {"confidence", regression ? "95" : ""},
                 {"groupedBy", "columns"},
                 {"labels", false},
                 {"summary", true},
                 {"interval", "3"},
                 {"damping", "0.3"},
                 {"alpha", "0.05"},
                 {"hypothesizedDifference", "0"},
                 {"outputTo", "newSheet"}};
  for (const char* key : {"inputX", "range2", "bins", "kthLargest", "kthSmallest", "output", "newSheet"})
    values[key] = "";
  return values;
}

// Everything except the exact text "range" counts as "newSheet", including a missing key. The
// result views a literal, so it does not depend on the lifetime of `values`.
std::string_view analysis_output_to(const Json& values) {
  auto it = values.is_object() ? values.find("outputTo") : values.end();
  return values.is_object() && it != values.end() && it->is_string() && *it == "range" ? "range" : "newSheet";
}

void data_analysis_body(tk::Ui& ui, Dialog& dialog, const DialogView& view, bool& confirmed,
                        bool& keep_open) {
  if (!dialog.values.is_object()) dialog.values = Json::object();
  Json& values = dialog.values;
  // The question is tested first and returns early, so the form is not drawn under it and the
  // inputs stay untouched until it is answered.
  auto ask = values.find("askOverwrite");
  if (ask != values.end() && ask->is_boolean() && ask->get<bool>()) {
    ui.label("The output range already holds data. Replace it with the report?");
    overwrite_prompt_buttons(ui, values, confirmed);
    return;
  }
  if (const AnalysisTool* tool = analysis_tool(values, "tool")) {
    // Title and fields are set again in each frame from the table, and before dialog_form, so that
    // the form matches the current "tool".
    dialog.title = std::string(tool->title);
    dialog.fields = analysis_tool_fields(tool->id);
    dialog_form(ui, dialog);
    ui.separator();
    ui.strong("Output options");
    output_option_row(ui, dialog, "Output Range:", "range", "output");
    output_option_row(ui, dialog, "New Worksheet Ply:", "newSheet", "newSheet");
    ok_cancel_buttons(ui, confirmed, keep_open);
    return;
  }
  ui.strong("Analysis Tools");
  const AnalysisTool* chosen = analysis_tool_list(ui, values);
  // OK on the list only leads to the form, so it goes into a local flag: passing `confirmed` would
  // confirm the dialog before any input was given. If OK is clicked with nothing picked, `chosen`
  // stays null and the list remains.
  bool ok = false;
  ok_cancel_buttons(ui, ok, keep_open);
  if (ok && !chosen) chosen = analysis_tool(values, "pick");
  // The whole of `values` becomes the tool's inputs: "pick" goes, "tool" comes.
  if (chosen) {
    const engine::Document* doc = engine::active_document_or_null(view.engine);
    values = analysis_tool_defaults(chosen->id, selection_text(doc));
  }
}

}  // namespace ui
