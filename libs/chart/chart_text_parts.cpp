/*
 * Maps a selectable title part to its command key and to the chart field that holds its text.
 * Neither lookup fails: a part without an answer leaves the switch and gets an empty result.
 */
#include "chart/chart_text_parts.h"

namespace chart {

std::string_view chart_part_key(ChartTextPart part) {
  switch (part) {
    case ChartTextPart::Title:
      return "title";
    case ChartTextPart::CategoryAxisTitle:
      return "xTitle";
    case ChartTextPart::ValueAxisTitle:
      return "yTitle";
    case ChartTextPart::SecondaryAxisTitle:
    case ChartTextPart::None:
      break;
  }
  return {};
}

const std::optional<std::string>& chart_part_text(const model::Chart& chart, ChartTextPart part) {
  // Callers receive a reference, so the empty answer has to outlive the call.
  static const std::optional<std::string> none;
  switch (part) {
    case ChartTextPart::Title:
      return chart.title;
    case ChartTextPart::CategoryAxisTitle:
      return chart.x_title;
    case ChartTextPart::ValueAxisTitle:
      return chart.y_title;
    case ChartTextPart::SecondaryAxisTitle:
      return chart.y2_title;
    case ChartTextPart::None:
      break;
  }
  return none;
}

}  // namespace chart
