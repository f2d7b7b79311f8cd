#pragma once

// The sample workbooks. None is stored anywhere: each is built on demand by
// a fixed script of ordinary commands run on a private engine, and only the
// finished workbook leaves the build.

#include <optional>
#include <span>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "model/workbook.h"

namespace engine {

struct Engine;

struct SampleEntry {
  std::string_view name;         // as file.new and --sample take it
  std::string_view first_sheet;  // the sheet the script works on
  std::string_view title;        // the document title
  bool (*script)(Engine&);
};

// budget, sales, grades: the order the interface offers them in.
std::span<const SampleEntry> sample_entries();

// The entry whose name equals the text exactly (case-sensitive).
const SampleEntry* find_sample(std::string_view name);

// The sample's workbook on its first sheet with A1 active; none for a name
// that is not a sample or when a step of its script failed.
std::optional<model::Workbook> build_sample_workbook(std::string_view name);

// The title of a sample of the table; empty for any other name.
std::string_view sample_title(std::string_view name);

// Runs one command of a script; a failure is reported through the sample
// warning sink and gives false.
bool sample_step(Engine& engine, std::string_view id, nlohmann::json params);

// Where failed steps are reported. The message is formatted only when a sink
// is installed; the default writes to standard error.
using SampleWarningSink = void (*)(std::string_view target, std::string_view message);
void set_sample_warning_sink(SampleWarningSink sink);
inline constexpr std::string_view kSampleLogTarget = "tessary_engine::sample";

bool build_sales_sample(Engine& engine);
bool build_budget_sample(Engine& engine);
bool build_grades_sample(Engine& engine);

}  // namespace engine
