#include "docjson/rule_text.h"

#include <span>
#include <variant>

#include "core/value_json.h"
#include "docjson/names.h"
#include "docjson/style_text.h"
#include "docjson/writer.h"

namespace docjson {
namespace {

void write_rule_style(core::JsonWriter& w, const model::Style& style) {
  w.key("style");
  style_serialize(style, w);
}

void write_rule_ranges(core::JsonWriter& w, const std::vector<core::RangeRef>& ranges) {
  w.key("ranges");
  w.begin_array();
  for (const core::RangeRef& range : ranges) {
    w.element();
    core::range_ref_serialize(w, range);
  }
  w.end_array();
}

// The fields of each rule variant, in declaration order.
struct RuleFieldWriter {
  core::JsonWriter& w;

  void operator()(const model::CfRule::CellIs& r) const {
    write_json_variant_field(w, "op", kCompareOpNames, r.op);
    write_json_string_field(w, "a", r.a);
    write_optional_string_field(w, "b", r.b);
    write_rule_style(w, r.style);
  }
  void operator()(const model::CfRule::Expression& r) const {
    write_json_string_field(w, "formula", r.formula);
    write_rule_style(w, r.style);
  }
  void operator()(const model::CfRule::ContainsText& r) const { text_rule(r.text, r.style); }
  void operator()(const model::CfRule::NotContainsText& r) const { text_rule(r.text, r.style); }
  void operator()(const model::CfRule::BeginsWith& r) const { text_rule(r.text, r.style); }
  void operator()(const model::CfRule::EndsWith& r) const { text_rule(r.text, r.style); }
  void operator()(const model::CfRule::Blanks& r) const { write_rule_style(w, r.style); }
  void operator()(const model::CfRule::NoBlanks& r) const { write_rule_style(w, r.style); }
  void operator()(const model::CfRule::Errors& r) const { write_rule_style(w, r.style); }
  void operator()(const model::CfRule::NoErrors& r) const { write_rule_style(w, r.style); }
  void operator()(const model::CfRule::Duplicate& r) const { write_rule_style(w, r.style); }
  void operator()(const model::CfRule::Unique& r) const { write_rule_style(w, r.style); }
  void operator()(const model::CfRule::Top10& r) const {
    write_json_bool_field(w, "bottom", r.bottom);
    write_json_bool_field(w, "percent", r.percent);
    write_json_u32_field(w, "rank", r.rank);
    write_rule_style(w, r.style);
  }
  void operator()(const model::CfRule::AboveAverage& r) const {
    write_json_bool_field(w, "below", r.below);
    write_json_bool_field(w, "equal", r.equal);
    write_json_u8_field(w, "std_dev", r.std_dev);
    write_rule_style(w, r.style);
  }
  void operator()(const model::CfRule::TimePeriod& r) const {
    write_json_string_field(w, "period", r.period);
    write_rule_style(w, r.style);
  }
  void operator()(const model::CfRule::ColorScale& r) const {
    w.key("stops");
    w.begin_array();
    for (const auto& [kind, color] : r.stops) {
      w.element();
      w.begin_array();
      w.element();
      cf_value_kind_serialize(kind, w);
      w.element();
      color_serialize(color, w);
      w.end_array();
    }
    w.end_array();
  }
  void operator()(const model::CfRule::DataBar& r) const {
    w.key("min");
    cf_value_kind_serialize(r.min, w);
    w.key("max");
    cf_value_kind_serialize(r.max, w);
    write_color_field(w, "color", r.color);
    write_json_bool_field(w, "gradient", r.gradient);
    write_json_bool_field(w, "show_value", r.show_value);
    w.key("ext");
    if (r.ext) {
      data_bar_ext_serialize(*r.ext, w);
    } else {
      w.null();
    }
  }
  void operator()(const model::CfRule::IconSet& r) const {
    write_json_string_field(w, "set", r.set);
    w.key("thresholds");
    write_json_list(w, std::span<const model::CfValueKind>(r.thresholds), cf_value_kind_serialize);
    write_json_bool_field(w, "reverse", r.reverse);
    write_json_bool_field(w, "show_value", r.show_value);
  }

  void text_rule(const std::string& text, const model::Style& style) const {
    write_json_string_field(w, "text", text);
    write_rule_style(w, style);
  }
};

}  // namespace

void cond_format_serialize(const model::CondFormat& format, core::JsonWriter& w) {
  w.begin_object();
  write_rule_ranges(w, format.ranges);
  w.key("rule");
  cf_rule_serialize(format.rule, w);
  write_json_u32_field(w, "priority", format.priority);
  write_json_bool_field(w, "stop_if_true", format.stop_if_true);
  w.end_object();
}

void cf_rule_serialize(const model::CfRule& rule, core::JsonWriter& w) {
  open_variant(w, kCfRuleNames[rule.form.index()]);
  w.begin_object();
  std::visit(RuleFieldWriter{w}, rule.form);
  w.end_object();
  w.end_object();
}

void cf_value_kind_serialize(const model::CfValueKind& kind, core::JsonWriter& w) {
  using K = model::CfValueKind;
  const std::string_view name = kCfValueKindNames[kind.form.index()];
  std::visit(
      [&](const auto& form) {
        using T = std::decay_t<decltype(form)>;
        if constexpr (std::is_same_v<T, K::Min> || std::is_same_v<T, K::Max>) {
          w.string(name);
        } else if constexpr (std::is_same_v<T, K::Formula>) {
          open_variant(w, name);
          w.string(form.text);
          w.end_object();
        } else {
          open_variant(w, name);
          w.f64(form.value);
          w.end_object();
        }
      },
      kind.form);
}

void data_bar_ext_serialize(const model::DataBarExt& ext, core::JsonWriter& w) {
  w.begin_object();
  w.key("attrs");
  write_json_string_pair_list(w, ext.attrs);
  w.key("colors");
  w.begin_array();
  for (const auto& [element, attrs] : ext.colors) {
    w.element();
    w.begin_array();
    w.element();
    w.string(element);
    w.element();
    write_json_string_pair_list(w, attrs);
    w.end_array();
  }
  w.end_array();
  w.end_object();
}

void validation_serialize(const model::Validation& validation, core::JsonWriter& w) {
  w.begin_object();
  write_rule_ranges(w, validation.ranges);
  write_json_variant_field(w, "kind", kValidationKindNames, validation.kind);
  write_json_variant_field(w, "op", kCompareOpNames, validation.op);
  write_json_string_field(w, "f1", validation.f1);
  write_optional_string_field(w, "f2", validation.f2);
  write_json_bool_field(w, "allow_blank", validation.allow_blank);
  write_json_bool_field(w, "in_cell_dropdown", validation.in_cell_dropdown);
  write_json_string_field(w, "input_title", validation.input_title);
  write_json_string_field(w, "input_message", validation.input_message);
  write_json_bool_field(w, "show_input", validation.show_input);
  write_json_string_field(w, "error_title", validation.error_title);
  write_json_string_field(w, "error_message", validation.error_message);
  write_json_variant_field(w, "error_style", kErrorStyleNames, validation.error_style);
  write_json_bool_field(w, "show_error", validation.show_error);
  w.end_object();
}

}  // namespace docjson
