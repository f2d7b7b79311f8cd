#pragma once

// Conditional-format and data-validation rules as plain records over lists
// of ranges. Evaluating them belongs to the data tools.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/cell_ref.h"
#include "model/color.h"
#include "model/style.h"

namespace model {

enum class CompareOp : uint8_t {
  Between,
  NotBetween,
  Equal,
  NotEqual,
  Greater,
  Less,
  GreaterOrEqual,
  LessOrEqual
};

// A threshold of a colour scale, data bar or icon set.
struct CfValueKind {
  struct Min {
    friend bool operator==(const Min&, const Min&) = default;
  };
  struct Max {
    friend bool operator==(const Max&, const Max&) = default;
  };
  struct Number {
    double value = 0;
    friend bool operator==(const Number&, const Number&) = default;
  };
  struct Percent {
    double value = 0;
    friend bool operator==(const Percent&, const Percent&) = default;
  };
  struct Percentile {
    double value = 0;
    friend bool operator==(const Percentile&, const Percentile&) = default;
  };
  struct Formula {
    std::string text;
    friend bool operator==(const Formula&, const Formula&) = default;
  };

  std::variant<Min, Max, Number, Percent, Percentile, Formula> form;
  friend bool operator==(const CfValueKind&, const CfValueKind&) = default;
};

// Extended data-bar settings of a workbook file, kept to be written back.
struct DataBarExt {
  using Attr = std::pair<std::string, std::string>;  // (name, value)
  // (local element name, its attributes), one per child element such as "fillColor"
  using Element = std::pair<std::string, std::vector<Attr>>;
  std::vector<Attr> attrs;
  std::vector<Element> colors;
  friend bool operator==(const DataBarExt&, const DataBarExt&) = default;
};

// Each `style` is a complete style applied to matching cells.
struct CfRule {
  struct CellIs {
    CompareOp op = CompareOp::Between;
    std::string a;
    std::optional<std::string> b;  // second operand
    Style style;
    friend bool operator==(const CellIs&, const CellIs&) = default;
  };
  struct Expression {
    std::string formula;
    Style style;
    friend bool operator==(const Expression&, const Expression&) = default;
  };
  struct ContainsText {
    std::string text;
    Style style;
    friend bool operator==(const ContainsText&, const ContainsText&) = default;
  };
  struct NotContainsText {
    std::string text;
    Style style;
    friend bool operator==(const NotContainsText&, const NotContainsText&) = default;
  };
  struct BeginsWith {
    std::string text;
    Style style;
    friend bool operator==(const BeginsWith&, const BeginsWith&) = default;
  };
  struct EndsWith {
    std::string text;
    Style style;
    friend bool operator==(const EndsWith&, const EndsWith&) = default;
  };
  struct Blanks {
    Style style;
    friend bool operator==(const Blanks&, const Blanks&) = default;
  };
  struct NoBlanks {
    Style style;
    friend bool operator==(const NoBlanks&, const NoBlanks&) = default;
  };
  struct Errors {
    Style style;
    friend bool operator==(const Errors&, const Errors&) = default;
  };
  struct NoErrors {
    Style style;
    friend bool operator==(const NoErrors&, const NoErrors&) = default;
  };
  struct Duplicate {
    Style style;
    friend bool operator==(const Duplicate&, const Duplicate&) = default;
  };
  struct Unique {
    Style style;
    friend bool operator==(const Unique&, const Unique&) = default;
  };
  struct Top10 {
    bool bottom = false;
    bool percent = false;
    uint32_t rank = 0;
    Style style;
    friend bool operator==(const Top10&, const Top10&) = default;
  };
  struct AboveAverage {
    bool below = false;
    bool equal = false;
    uint8_t std_dev = 0;  // a number of standard deviations
    Style style;
    friend bool operator==(const AboveAverage&, const AboveAverage&) = default;
  };
  struct TimePeriod {
    std::string period;
    Style style;
    friend bool operator==(const TimePeriod&, const TimePeriod&) = default;
  };
  struct ColorScale {
    std::vector<std::pair<CfValueKind, Color>> stops;
    friend bool operator==(const ColorScale&, const ColorScale&) = default;
  };
  struct DataBar {
    CfValueKind min;
    CfValueKind max;
    Color color;
    bool gradient = false;
    bool show_value = false;
    std::optional<DataBarExt> ext;
    friend bool operator==(const DataBar&, const DataBar&) = default;
  };
  struct IconSet {
    std::string set;  // icon set name such as "3Arrows"
    std::vector<CfValueKind> thresholds;
    bool reverse = false;
    bool show_value = false;
    friend bool operator==(const IconSet&, const IconSet&) = default;
  };

  std::variant<CellIs, Expression, ContainsText, NotContainsText, BeginsWith, EndsWith, Blanks, NoBlanks,
               Errors, NoErrors, Duplicate, Unique, Top10, AboveAverage, TimePeriod, ColorScale, DataBar,
               IconSet>
      form;
  friend bool operator==(const CfRule&, const CfRule&) = default;
};

struct CondFormat {
  std::vector<core::RangeRef> ranges;
  CfRule rule;
  uint32_t priority = 0;
  bool stop_if_true = false;
  friend bool operator==(const CondFormat&, const CondFormat&) = default;
};

// The number of icons of a set, read from the first character of its name:
// 4 gives 4, 5 to 9 give 5, anything else 3.
uint32_t icon_set_size(std::string_view set_name);

// Percent thresholds 0, 100/n, ... for the n icons of the set.
std::vector<CfValueKind> icon_set_default_thresholds(std::string_view set_name);

enum class ValidationKind : uint8_t { Any, Whole, Decimal, List, Date, Time, TextLength, Custom };
enum class ErrorStyle : uint8_t { Stop, Warning, Information };

struct Validation {
  std::vector<core::RangeRef> ranges;
  ValidationKind kind = ValidationKind::Any;
  CompareOp op = CompareOp::Between;  // for numbers, dates, times and text lengths
  std::string f1;
  std::optional<std::string> f2;
  bool allow_blank = false;
  bool in_cell_dropdown = false;
  std::string input_title;
  std::string input_message;
  bool show_input = false;
  std::string error_title;
  std::string error_message;
  ErrorStyle error_style = ErrorStyle::Stop;
  bool show_error = false;
  friend bool operator==(const Validation&, const Validation&) = default;
};

}  // namespace model
