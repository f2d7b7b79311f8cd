/*
 * Builds one sentence that names the kinds of XLSX content a JSON file leaves out. The kinds are
 * gathered from the workbook's kept content, then from each sheet's, and last from the charts,
 * into one list without repeats, so the sentence names them in the order they were first met. The
 * list holds views of string literals, which live as long as the program, so nothing is copied.
 */
#include "engine/file/kept_content_notice.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "model/chart.h"
#include "xlsx/passthrough.h"

namespace engine {
namespace {

// Relationship type segments of kept content, with the words the notice uses.
constexpr std::pair<std::string_view, std::string_view> kKeptKinds[] = {
    {"customXml", "custom XML"},
    {"externalLink", "external links"},
    {"connections", "data connections"},
    {"xmlMaps", "XML maps"},
    {"queryTable", "query tables"},
    {"printerSettings", "printer settings"},
    {"ctrlProp", "controls"},
    {"control", "controls"},
    {"activeXControl", "controls"},
    {"oleObject", "embedded objects"},
    {"package", "embedded objects"},
    {"chartsheet", "chart sheets"},
    {"drawing", "drawings"},
    {"vmlDrawing", "drawings"},
    {"extensibility", "custom UI"},
    {"ui/extensibility", "custom UI"},
    {"taskpanes", "task panes"},
    {"custom-properties", "custom properties"},
    {"pivotCacheDefinition", "pivot caches"},
    {"slicer", "slicers"},
    {"slicerCache", "slicers"},
    {"timeline", "timelines"},
};

// A linear search is enough for so short a list, and it keeps the order of first meeting that a
// set would lose.
void add_kind(std::vector<std::string_view>& kinds, std::string_view kind) {
  if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) kinds.push_back(kind);
}

// The last segment of a relationship's type is looked up by exact match; one not in the table
// counts as "other content". Several segments share words: "drawing" and "vmlDrawing" both give
// "drawings", which is then named once.
void add_relationships(std::vector<std::string_view>& kinds,
                       const std::vector<xlsx::KeptRelationship>& rels) {
  for (const xlsx::KeptRelationship& rel : rels) {
    const std::string_view segment = xlsx::rel_type_segment(rel.type);
    std::string_view kind = "other content";
    for (const auto& [known, words] : kKeptKinds) {
      if (segment == known) kind = words;
    }
    add_kind(kinds, kind);
  }
}

// A null pointer means nothing was kept and adds no kind.
void add_passthrough(std::vector<std::string_view>& kinds, const model::PassthroughPtr& kept) {
  if (!kept) return;
  add_relationships(kinds, kept->root_rels);
  add_relationships(kinds, kept->rels);
  if (!kept->chart_sheets.empty()) add_kind(kinds, "chart sheets");
  if (kept->legacy_drawing) add_kind(kinds, "drawings");
  // Parts reached from the kept relationships above are named by them.
  if (!kept->parts.empty() && kinds.empty()) add_kind(kinds, "other content");
}

}  // namespace

std::optional<std::string> json_dropped_content_notice(const model::Workbook& workbook) {
  std::vector<std::string_view> kinds;
  add_passthrough(kinds, workbook.passthrough);
  // One flag covers the charts of all sheets, so their kind is added once and comes last.
  bool chart_xml = false;
  for (const model::SheetSlot& slot : workbook.sheets) {
    if (!slot) continue;
    add_passthrough(kinds, slot->passthrough);
    for (const model::Chart& chart : slot->charts) chart_xml = chart_xml || chart.kept_source != nullptr;
  }
  if (chart_xml) add_kind(kinds, "chart formatting kept as XML");
  if (kinds.empty()) return std::nullopt;
  return fmt::format(
      "The JSON file leaves out content of the original XLSX file that Varnell keeps only for XLSX: {}. Save "
      "as "
      ".xlsx to keep it.",
      fmt::join(kinds, ", "));
}

}  // namespace engine
