/*
 * Reads conditional formats and data validations from document text into the model, on top of the
 * record, list and variant readers. cond_format_deserialize and validation_deserialize walk their
 * fields by index; a format's rule goes through cf_rule_deserialize, which finds the variant by
 * name and lets read_rule_content read that variant's own record. Names, rules and switch cases
 * are tied together by position alone, so a change to one table's order has to be made in all of
 * them. Lists charge the reader for each element before growing.
 */
#include "docjson/rule_reader.h"

#include <array>

#include "docjson/cell_reader.h"
#include "docjson/names.h"
#include "docjson/record_reader.h"
#include "docjson/style_reader.h"

namespace docjson {

namespace {

using enum FieldRule;

// Each rule table runs parallel to its field name table: entry i says whether field i may be left
// out, so both need the same length and order.
constexpr std::array<FieldRule, 4> kCondFormatRules = {Required, Required, Required, Required};
constexpr std::array<FieldRule, 2> kExtRules = {Required, Required};
// The one Optional entry, index 4, is the field read into f2.
constexpr std::array<FieldRule, 14> kValidationRules = {Required, Required, Required, Required, Optional,
                                                        Required, Required, Required, Required, Required,
                                                        Required, Required, Required, Required};
const RecordShape kCondFormatShape{kCondFormatFields, "struct CondFormat", kCondFormatRules};
const RecordShape kExtShape{kDataBarExtFields, "struct DataBarExt", kExtRules};
const RecordShape kValidationShape{kValidationFields, "struct Validation", kValidationRules};

// The fields of each rule variant, in declaration order.
constexpr std::array<std::string_view, 4> kCellIsFields = {"op", "a", "b", "style"};
// `b` may be missing from the object form, but the array form has to hold its place with null
// because `style` follows it.
constexpr std::array<FieldRule, 4> kCellIsRules = {Required, Required, Optional, Required};
constexpr std::array<std::string_view, 2> kExpressionFields = {"formula", "style"};
constexpr std::array<std::string_view, 2> kTextRuleFields = {"text", "style"};
constexpr std::array<std::string_view, 1> kStyleOnlyFields = {"style"};
constexpr std::array<std::string_view, 4> kTop10Fields = {"bottom", "percent", "rank", "style"};
constexpr std::array<std::string_view, 4> kAverageFields = {"below", "equal", "std_dev", "style"};
constexpr std::array<std::string_view, 2> kPeriodFields = {"period", "style"};
constexpr std::array<std::string_view, 1> kScaleFields = {"stops"};
constexpr std::array<std::string_view, 6> kDataBarFields = {"min",      "max",        "color",
                                                            "gradient", "show_value", "ext"};
// `ext` is Defaulted and comes last, so an array of five values is complete as well as an object
// without the key.
constexpr std::array<FieldRule, 6> kDataBarRules = {Required, Required, Required,
                                                    Required, Required, Defaulted};
constexpr std::array<std::string_view, 4> kIconSetFields = {"set", "thresholds", "reverse", "show_value"};
constexpr std::array<FieldRule, 4> kRuleRequired4 = {Required, Required, Required, Required};
constexpr std::array<FieldRule, 2> kRuleRequired2 = {Required, Required};
constexpr std::array<FieldRule, 1> kRuleRequired1 = {Required};

// Positions match the branches in cf_value_kind_deserialize: 0 Min and 1 Max stand alone, 2
// Number, 3 Percent, 4 Percentile and 5 Formula carry one value.
constexpr std::array<VariantKind, 6> kValueKinds = {VariantKind::Unit,    VariantKind::Unit,
                                                    VariantKind::Newtype, VariantKind::Newtype,
                                                    VariantKind::Newtype, VariantKind::Newtype};
// Every rule has fields, so a rule written as a bare name is refused and only the object form with
// one key is accepted.
constexpr std::array<VariantKind, 18> kRuleKinds = {
    VariantKind::Struct, VariantKind::Struct, VariantKind::Struct, VariantKind::Struct, VariantKind::Struct,
    VariantKind::Struct, VariantKind::Struct, VariantKind::Struct, VariantKind::Struct, VariantKind::Struct,
    VariantKind::Struct, VariantKind::Struct, VariantKind::Struct, VariantKind::Struct, VariantKind::Struct,
    VariantKind::Struct, VariantKind::Struct, VariantKind::Struct};

// Returns an owned string, while RecordShape keeps only a view of it. Callers therefore hold it in
// a local variable for as long as the record is being read.
std::string variant_description(size_t variant) {
  return "struct variant CfRule::" + std::string(kCfRuleNames[variant]);
}

bool read_attr_list(TextReader& r, std::vector<model::DataBarExt::Attr>& out) {
  // Whatever the caller had in the list is replaced, not added to.
  out.clear();
  return read_list(r, [&](TextReader& r) {
    // Charged before the list grows, so a refused charge leaves it as it was.
    if (!r.charge(sizeof(model::DataBarExt::Attr))) return false;
    out.emplace_back();
    return read_text_pair(r, out.back());
  });
}

// Two levels of lists: field 0 is a list of text pairs, and the other field a list of pairs, each
// a text followed by its own list of text pairs.
bool read_data_bar_ext(TextReader& r, model::DataBarExt& out) {
  return read_record(r, kExtShape, [&](TextReader& r, size_t field) {
    if (field == 0) return read_attr_list(r, out.attrs);
    out.colors.clear();
    return read_list(r, [&](TextReader& r) {
      if (!r.charge(sizeof(model::DataBarExt::Element))) return false;
      out.colors.emplace_back();
      // The reference stays valid while the element is read, because `colors` does not grow again
      // until the next call.
      auto& element = out.colors.back();
      return read_fixed(r, 2, "a tuple of size 2", [&](TextReader& r, size_t k) {
        return k == 0 ? read_text(r, element.first) : read_attr_list(r, element.second);
      });
    });
  });
}

// A rule whose fields are some texts or flags followed by its style.
template <typename Rule, typename Fields>
bool read_styled_rule(TextReader& r, size_t variant, NameTable names, std::span<const FieldRule> rules,
                      model::CfRule& out, Fields&& fields) {
  // Filled apart from `out`, which receives the rule only when the whole record has been read; a
  // failure leaves `out` with its earlier form.
  Rule rule;
  const std::string description = variant_description(variant);
  const RecordShape shape{names, description, rules};
  if (!read_record(r, shape, [&](TextReader& r, size_t field) {
        // The style has to be the last name in the table. It is handled here, so `fields` sees
        // only the indexes before it: 0 to 2 for a table of four names.
        if (field + 1 == names.size()) return style_deserialize(r, rule.style);
        return fields(r, field, rule);
      }))
    return false;
  out.form = std::move(rule);
  return true;
}

template <typename Rule>
bool read_text_rule(TextReader& r, size_t variant, model::CfRule& out) {
  return read_styled_rule<Rule>(r, variant, kTextRuleFields, kRuleRequired2, out,
                                [](TextReader& r, size_t, Rule& rule) { return read_text(r, rule.text); });
}

template <typename Rule>
bool read_style_rule(TextReader& r, size_t variant, model::CfRule& out) {
  // The only field is the style, at index 0, so this callback is never reached.
  return read_styled_rule<Rule>(r, variant, kStyleOnlyFields, kRuleRequired1, out,
                                [](TextReader&, size_t, Rule&) { return true; });
}

bool read_rule_content(TextReader& r, size_t variant, model::CfRule& out) {
  using R = model::CfRule;
  // The variant is the position of the rule's name in kCfRuleNames, so the cases have to follow
  // that table's order.
  switch (variant) {
    case 0:
      return read_styled_rule<R::CellIs>(r, variant, kCellIsFields, kCellIsRules, out,
                                         [](TextReader& r, size_t field, R::CellIs& rule) {
                                           if (field == 0) return read_enum(r, kCompareOpNames, rule.op);
                                           if (field == 1) return read_text(r, rule.a);
                                           // Index 2 is all that is left, since read_styled_rule
                                           // takes index 3, the style, itself.
                                           return read_optional(r, rule.b, read_text);
                                         });
    case 1:
      return read_styled_rule<R::Expression>(
          r, variant, kExpressionFields, kRuleRequired2, out,
          [](TextReader& r, size_t, R::Expression& rule) { return read_text(r, rule.formula); });
    case 2:
      return read_text_rule<R::ContainsText>(r, variant, out);
    case 3:
      return read_text_rule<R::NotContainsText>(r, variant, out);
    case 4:
      return read_text_rule<R::BeginsWith>(r, variant, out);
    case 5:
      return read_text_rule<R::EndsWith>(r, variant, out);
    case 6:
      return read_style_rule<R::Blanks>(r, variant, out);
    case 7:
      return read_style_rule<R::NoBlanks>(r, variant, out);
    case 8:
      return read_style_rule<R::Errors>(r, variant, out);
    case 9:
      return read_style_rule<R::NoErrors>(r, variant, out);
    case 10:
      return read_style_rule<R::Duplicate>(r, variant, out);
    case 11:
      return read_style_rule<R::Unique>(r, variant, out);
    case 12:
      return read_styled_rule<R::Top10>(r, variant, kTop10Fields, kRuleRequired4, out,
                                        [](TextReader& r, size_t field, R::Top10& rule) {
                                          if (field == 2) return read_u32(r, rule.rank);
                                          // Index 0 is `bottom` and index 1 `percent`; 3 never
                                          // arrives here.
                                          return read_bool(r, field == 0 ? rule.bottom : rule.percent);
                                        });
    case 13:
      return read_styled_rule<R::AboveAverage>(r, variant, kAverageFields, kRuleRequired4, out,
                                               [](TextReader& r, size_t field, R::AboveAverage& rule) {
                                                 if (field == 2) return read_u8(r, rule.std_dev);
                                                 // Same layout as the previous rule: flags at 0 and
                                                 // 1, a number at 2, the style handled by the caller.
                                                 return read_bool(r, field == 0 ? rule.below : rule.equal);
                                               });
    case 14:
      return read_styled_rule<R::TimePeriod>(
          r, variant, kPeriodFields, kRuleRequired2, out,
          [](TextReader& r, size_t, R::TimePeriod& rule) { return read_text(r, rule.period); });
    // The scale, data bar and icon rules have no style field, so they read their records directly
    // but keep to the same order: fill a local, then move it into `out` on success.
    case 15: {
      R::ColorScale scale;
      const std::string description = variant_description(variant);
      if (!read_record(r, RecordShape{kScaleFields, description, kRuleRequired1}, [&](TextReader& r, size_t) {
            return read_list(r, [&](TextReader& r) {
              // sizeof does not evaluate its operand, so naming stops[0] is fine while the list is
              // still empty.
              if (!r.charge(sizeof(scale.stops[0]))) return false;
              scale.stops.emplace_back();
              auto& stop = scale.stops.back();
              return read_fixed(r, 2, "a tuple of size 2", [&](TextReader& r, size_t k) {
                // A stop is a two-element array, first the threshold and then its colour.
                return k == 0 ? cf_value_kind_deserialize(r, stop.first) : color_deserialize(r, stop.second);
              });
            });
          }))
        return false;
      out.form = std::move(scale);
      return true;
    }
    case 16: {
      R::DataBar bar;
      const std::string description = variant_description(variant);
      if (!read_record(r, RecordShape{kDataBarFields, description, kDataBarRules},
                       [&](TextReader& r, size_t field) {
                         switch (field) {
                           case 0:
                             return cf_value_kind_deserialize(r, bar.min);
                           case 1:
                             return cf_value_kind_deserialize(r, bar.max);
                           case 2:
                             return color_deserialize(r, bar.color);
                           case 3:
                             return read_bool(r, bar.gradient);
                           case 4:
                             return read_bool(r, bar.show_value);
                           // Index 5, `ext`: null clears it, and a missing field leaves it as the
                           // new DataBar has it.
                           default:
                             return read_optional(r, bar.ext, read_data_bar_ext);
                         }
                       }))
        return false;
      out.form = std::move(bar);
      return true;
    }
    // Index 17, the last entry of kRuleKinds; variant_open yields no index beyond the name table.
    default: {
      R::IconSet icons;
      const std::string description = variant_description(variant);
      if (!read_record(r, RecordShape{kIconSetFields, description, kRuleRequired4},
                       [&](TextReader& r, size_t field) {
                         switch (field) {
                           case 0:
                             return read_text(r, icons.set);
                           case 1:
                             // Clearing gives the list read here sole say over the thresholds,
                             // whatever a new IconSet starts with.
                             icons.thresholds.clear();
                             return read_list(r, [&](TextReader& r) {
                               if (!r.charge(sizeof(model::CfValueKind))) return false;
                               icons.thresholds.emplace_back();
                               return cf_value_kind_deserialize(r, icons.thresholds.back());
                             });
                           case 2:
                             return read_bool(r, icons.reverse);
                           default:
                             return read_bool(r, icons.show_value);
                         }
                       }))
        return false;
      out.form = std::move(icons);
      return true;
    }
  }
}

}  // namespace

// Replaces the list; an empty array is accepted and gives no ranges. After a failure, the ranges
// read so far stay in `out`.
bool range_list_deserialize(TextReader& r, std::vector<core::RangeRef>& out) {
  out.clear();
  return read_list(r, [&](TextReader& r) {
    if (!r.charge(sizeof(core::RangeRef))) return false;
    out.emplace_back();
    return range_ref_deserialize(r, out.back());
  });
}

// Builds the value in a local and moves it to `out` at the end, so a failed read does not disturb
// the caller's value.
bool cf_value_kind_deserialize(TextReader& r, model::CfValueKind& out) {
  using K = model::CfValueKind;
  size_t index;
  K kind;
  if (!read_variant(r, kCfValueKindNames, kValueKinds, index, [&](TextReader& r, size_t variant) {
        // Formula is the one kind that carries text; the content callback gets only 2 to 5, as the
        // unit kinds are handled inside read_variant.
        if (variant == 5) {
          K::Formula formula;
          if (!read_text(r, formula.text)) return false;
          kind.form = std::move(formula);
          return true;
        }
        // A threshold written null was not finite.
        double value;
        // Null becomes 0, so `{"Percent":null}`, if that is the name at index 3, reads as a
        // percent of 0 and not as an error.
        if (!read_f64_or(r, value, 0)) return false;
        if (variant == 2) kind.form = K::Number{value};
        if (variant == 3) kind.form = K::Percent{value};
        if (variant == 4) kind.form = K::Percentile{value};
        return true;
      }))
    return false;
  // Min and Max carry no content and never reach the callback, so their forms are set here from
  // the index.
  if (index == 0) kind.form = K::Min{};
  if (index == 1) kind.form = K::Max{};
  out = std::move(kind);
  return true;
}

bool cf_rule_deserialize(TextReader& r, model::CfRule& out) {
  size_t index;
  // `out` changes only inside read_rule_content, but a rule whose closing brace is then missing
  // has already been stored when this returns false.
  return read_variant(r, kCfRuleNames, kRuleKinds, index,
                      [&](TextReader& r, size_t variant) { return read_rule_content(r, variant, out); });
}

// Reads straight into `out`, so a failure can leave some fields new and others old; the result
// counts only when true is returned. The case numbers are positions in kCondFormatFields.
bool cond_format_deserialize(TextReader& r, model::CondFormat& out) {
  return read_record(r, kCondFormatShape, [&](TextReader& r, size_t field) {
    switch (field) {
      case 0:
        return range_list_deserialize(r, out.ranges);
      case 1:
        return cf_rule_deserialize(r, out.rule);
      case 2:
        return read_u32(r, out.priority);
      // Index 3, the last of the four fields.
      default:
        return read_bool(r, out.stop_if_true);
    }
  });
}

// Like cond_format_deserialize, it fills `out` field by field. The fields can come in any order in
// the object form, so no case may rely on another having run.
bool validation_deserialize(TextReader& r, model::Validation& out) {
  return read_record(r, kValidationShape, [&](TextReader& r, size_t field) {
    switch (field) {
      case 0:
        return range_list_deserialize(r, out.ranges);
      case 1:
        // read_enum casts the name's position to the enumeration, so the name table has to list
        // the names in the order of the enumerator values.
        return read_enum(r, kValidationKindNames, out.kind);
      case 2:
        return read_enum(r, kCompareOpNames, out.op);
      case 3:
        return read_text(r, out.f1);
      case 4:
        // The only field an object may leave out, in which case f2 keeps the caller's value; an
        // explicit null resets it.
        return read_optional(r, out.f2, read_text);
      case 5:
        return read_bool(r, out.allow_blank);
      case 6:
        return read_bool(r, out.in_cell_dropdown);
      case 7:
        return read_text(r, out.input_title);
      case 8:
        return read_text(r, out.input_message);
      case 9:
        return read_bool(r, out.show_input);
      case 10:
        return read_text(r, out.error_title);
      case 11:
        return read_text(r, out.error_message);
      case 12:
        return read_enum(r, kErrorStyleNames, out.error_style);
      // Index 13, the last of the fourteen fields.
      default:
        return read_bool(r, out.show_error);
    }
  });
}

}  // namespace docjson
