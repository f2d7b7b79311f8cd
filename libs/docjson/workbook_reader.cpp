#include "docjson/workbook_reader.h"

#include <array>

#include "docjson/names.h"
#include "docjson/record_reader.h"

namespace docjson {

namespace {

constexpr std::array<FieldRule, 4> kThemeRules = {FieldRule::Required, FieldRule::Required,
                                                  FieldRule::Required, FieldRule::Required};
constexpr std::array<FieldRule, 5> kCalcRules = {
    FieldRule::Required, FieldRule::Required, FieldRule::Required, FieldRule::Required, FieldRule::Required};
constexpr std::array<FieldRule, 6> kPropsRules = {FieldRule::Required, FieldRule::Required,
                                                  FieldRule::Required, FieldRule::Required,
                                                  FieldRule::Required, FieldRule::Required};
constexpr std::array<FieldRule, 5> kNameRules = {
    FieldRule::Required, FieldRule::Optional, FieldRule::Required, FieldRule::Required, FieldRule::Required};

const RecordShape kThemeShape{kThemeFields, "struct Theme", kThemeRules};
const RecordShape kCalcShape{kCalcSettingsFields, "struct CalcSettings", kCalcRules};
const RecordShape kPropsShape{kDocPropsFields, "struct DocProps", kPropsRules};
const RecordShape kNameShape{kDefinedNameFields, "struct DefinedName", kNameRules};

}  // namespace

bool theme_deserialize(TextReader& r, model::Theme& out) {
  return read_record(r, kThemeShape, [&](TextReader& r, size_t field) {
    switch (field) {
      case 0:
        return read_text(r, out.name);
      case 1:
        return read_fixed(r, out.colors.size(), "an array of length 12",
                          [&](TextReader& r, size_t k) { return read_u32(r, out.colors[k]); });
      case 2:
        return read_text(r, out.major_font);
      default:
        return read_text(r, out.minor_font);
    }
  });
}

bool calc_settings_deserialize(TextReader& r, model::CalcSettings& out) {
  return read_record(r, kCalcShape, [&](TextReader& r, size_t field) {
    switch (field) {
      case 0:
        return read_enum(r, kCalcModeNames, out.mode);
      case 1:
        return read_bool(r, out.iterative);
      case 2:
        return read_u32(r, out.max_iterations);
      case 3:
        return read_f64_or(r, out.max_change, 0.001);  // null: it was not finite
      default:
        return read_bool(r, out.precision_as_displayed);
    }
  });
}

bool doc_props_deserialize(TextReader& r, model::DocProps& out) {
  std::string* fields[] = {&out.title,   &out.subject,  &out.author,
                           &out.company, &out.keywords, &out.description};
  return read_record(r, kPropsShape,
                     [&](TextReader& r, size_t field) { return read_text(r, *fields[field]); });
}

bool defined_name_deserialize(TextReader& r, model::DefinedName& out) {
  return read_record(r, kNameShape, [&](TextReader& r, size_t field) {
    switch (field) {
      case 0:
        return read_text(r, out.name);
      case 1: {
        std::optional<uint64_t> scope;
        if (!read_optional(r, scope, read_usize)) return false;
        out.scope = scope ? std::optional<size_t>(size_t(*scope)) : std::nullopt;
        return true;
      }
      case 2:
        return read_text(r, out.formula);
      case 3:
        return read_text(r, out.comment);
      default:
        return read_bool(r, out.hidden);
    }
  });
}

}  // namespace docjson
