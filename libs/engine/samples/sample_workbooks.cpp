#include "engine/samples/sample_workbooks.h"

#include <fmt/format.h>

#include <atomic>
#include <cstdio>

#include "engine/document.h"
#include "engine/engine.h"
#include "engine/execution.h"

namespace engine {

namespace {

void warn_to_stderr(std::string_view target, std::string_view message) {
  fmt::print(stderr, "WARN {}: {}\n", target, message);
}

std::atomic<SampleWarningSink> g_warning_sink{warn_to_stderr};

constexpr SampleEntry kSamples[] = {
    {"budget", "Budget", "Household Budget", build_budget_sample},
    {"sales", "Sales", "Quarterly Sales Dashboard", build_sales_sample},
    {"grades", "Grades", "Gradebook", build_grades_sample},
};

}  // namespace

std::span<const SampleEntry> sample_entries() { return kSamples; }

const SampleEntry* find_sample(std::string_view name) {
  for (const SampleEntry& entry : kSamples)
    if (entry.name == name) return &entry;
  return nullptr;
}

std::string_view sample_title(std::string_view name) {
  const SampleEntry* entry = find_sample(name);
  return entry ? entry->title : std::string_view();
}

void set_sample_warning_sink(SampleWarningSink sink) { g_warning_sink.store(sink); }

bool sample_step(Engine& engine, std::string_view id, nlohmann::json params) {
  CommandResult result = engine_execute(engine, id, std::move(params));
  if (result) return true;
  if (const SampleWarningSink sink = g_warning_sink.load())
    sink(kSampleLogTarget, fmt::format("sample: {} failed: {}", id, engine_error_display(result.error())));
  return false;
}

std::optional<model::Workbook> build_sample_workbook(std::string_view name) {
  const SampleEntry* entry = find_sample(name);
  if (!entry) return std::nullopt;
  // A private engine: nobody else sees its documents, journal or undo
  // history, and all of it is dropped when the build returns.
  Engine engine = engine_new();
  model::Workbook wb = model::new_workbook_model();
  model::make_sheet_mut(wb.sheets[0]).name = std::string(entry->first_sheet);
  add_document(engine, document_new(std::move(wb), std::nullopt, std::string(entry->title)));
  if (!entry->script(engine)) return std::nullopt;
  const Document* doc = active_document_or_null(engine);
  if (!doc || !doc->workbook) return std::nullopt;
  model::Workbook built = *doc->workbook;
  built.active_sheet = 0;
  if (!built.sheets.empty()) model::make_sheet_mut(built.sheets[0]).view_active = core::CellRef{0, 0};
  return built;
}

}  // namespace engine
