// The "grades" sample: a gradebook on the sheet Grades: eight students with
// four scores each, their average and letter grade, as a table from A1 with
// a data bar on the averages and the top grade highlighted.

#include <fmt/format.h>

#include "engine/samples/sample_workbooks.h"

namespace engine {

namespace {

using nlohmann::json;

struct Student {
  const char* name;
  int essay, midterm, project, final_exam;
};

// Alphabetical; one name holds a letter outside ASCII.
constexpr Student kStudents[] = {
    {"Amara Okafor", 92, 88, 95, 91},    {"Ben Castillo", 78, 82, 74, 80},  {"Chloé Martin", 85, 91, 89, 94},
    {"Daniel Weber", 67, 72, 80, 70},    {"Elena Petrova", 98, 95, 97, 99}, {"Farid Haddad", 74, 69, 71, 77},
    {"Grace Lindqvist", 88, 84, 90, 86}, {"Hiro Tanaka", 59, 64, 70, 62},
};

std::string letter_grade_formula(int r) {
  return fmt::format("=IFS(F{0}>=90,\"A\",F{0}>=80,\"B\",F{0}>=70,\"C\",F{0}>=60,\"D\",TRUE,\"F\")", r);
}

}  // namespace

bool build_grades_sample(Engine& engine) {
  bool ok = true;
  auto step = [&](std::string_view id, json params) {
    ok = sample_step(engine, id, std::move(params)) && ok;
  };

  json table =
      json::array({json::array({"Student", "Essay", "Midterm", "Project", "Final", "Average", "Grade"})});
  for (const Student& s : kStudents)
    table.push_back(json::array({s.name, s.essay, s.midterm, s.project, s.final_exam}));
  step("range.setValues", {{"range", "A1"}, {"values", std::move(table)}});
  for (int r = 2; r <= 9; ++r) {
    step("cell.set", {{"cell", fmt::format("F{}", r)}, {"input", fmt::format("=AVERAGE(B{0}:E{0})", r)}});
    step("cell.set", {{"cell", fmt::format("G{}", r)}, {"input", letter_grade_formula(r)}});
  }
  step("home.numberFormat", {{"range", "F2:F9"}, {"code", "0.0"}});
  step("insert.table", {{"range", "A1:G9"}, {"style", "TableStyleLight9"}, {"name", "Grades"}});
  step("home.columnWidth", {{"cols", "A:A"}, {"width", 120}});
  step("home.conditionalFormat",
       {{"range", "G2:G9"},
        {"rule",
         {{"type", "cellIs"}, {"operator", "equal"}, {"value", "A"}, {"preset", "greenFillDarkGreenText"}}}});
  step("home.conditionalFormat", {{"range", "F2:F9"}, {"rule", {{"type", "dataBar"}, {"color", "#63BE7B"}}}});
  return ok;
}

}  // namespace engine
