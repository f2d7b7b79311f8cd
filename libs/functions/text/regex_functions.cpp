// REGEXTEST, REGEXEXTRACT and REGEXREPLACE. Matches are found one after the
// other by the caller (never overlapping, leftmost first), and replacement
// templates are expanded here.

#include <string>
#include <vector>

#include "functions/registry.h"
#include "functions/results.h"
#include "functions/text/regex_pattern.h"
#include "functions/text/text_functions.h"
#include "functions/text/text_support.h"

namespace functions {

using core::CellError;
using core::Value;

namespace {

// At most this many matches of REGEXEXTRACT's all-matches mode.
constexpr size_t kMaxExtractedMatches = 1'000'000;

core::CellResult<bool> arg_caseless(Args args, size_t i) {
  auto flag = arg_mode(args, i, 0);
  if (!flag) return flag.error();
  if (*flag != 0 && *flag != 1) return CellError::Value;
  return *flag == 1;
}

std::string_view group_text(std::string_view text, const RegexMatch& m, size_t group) {
  if (group == 0) return text.substr(m.start, m.end - m.start);
  size_t start = m.groups[2 * (group - 1)];
  if (start == std::string_view::npos) return {};
  return text.substr(start, m.groups[2 * (group - 1) + 1] - start);
}

bool is_name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// "$12" becomes "${12}": a group number written with digits ends at the
// first character that is not a digit.
std::string rewrite_group_numbers(std::string_view replacement) {
  std::string out;
  out.reserve(replacement.size());
  for (size_t i = 0; i < replacement.size(); ++i) {
    char c = replacement[i];
    if (c == '$' && i + 1 < replacement.size() && replacement[i + 1] >= '0' && replacement[i + 1] <= '9') {
      size_t end = i + 1;
      while (end < replacement.size() && replacement[end] >= '0' && replacement[end] <= '9') ++end;
      out += "${";
      out.append(replacement.substr(i + 1, end - i - 1));
      out += '}';
      i = end - 1;
    } else {
      out += c;
    }
  }
  return out;
}

void append_group_reference(std::string& out, const CompiledRegex& regex, std::string_view text,
                            const RegexMatch& m, std::string_view name) {
  size_t group = 0;
  bool numeric = !name.empty();
  for (char c : name) numeric = numeric && c >= '0' && c <= '9';
  if (numeric) {
    // Group numbers past the count name nothing; long digit runs too.
    if (name.size() > 6) return;
    group = static_cast<size_t>(std::stoul(std::string(name)));
    if (group > regex.group_count()) return;
  } else {
    group = regex.group_number(name);
    if (group == 0) return;
  }
  out.append(group_text(text, m, group));
}

// Expands a rewritten template for one match.
void expand_template(std::string& out, std::string_view tmpl, const CompiledRegex& regex,
                     std::string_view text, const RegexMatch& m) {
  size_t i = 0;
  while (i < tmpl.size()) {
    size_t dollar = tmpl.find('$', i);
    if (dollar == std::string_view::npos) {
      out.append(tmpl.substr(i));
      return;
    }
    out.append(tmpl.substr(i, dollar - i));
    i = dollar + 1;
    if (i < tmpl.size() && tmpl[i] == '$') {
      out += '$';
      ++i;
    } else if (i < tmpl.size() && tmpl[i] == '{') {
      size_t close = tmpl.find('}', i + 1);
      std::string_view name =
          close == std::string_view::npos ? std::string_view() : tmpl.substr(i + 1, close - i - 1);
      bool valid = !name.empty();
      for (char c : name) valid = valid && is_name_char(c);
      if (valid) {
        append_group_reference(out, regex, text, m, name);
        i = close + 1;
      } else {
        out += '$';
      }
    } else if (i < tmpl.size() && is_name_char(tmpl[i])) {
      size_t end = i;
      while (end < tmpl.size() && is_name_char(tmpl[end])) ++end;
      append_group_reference(out, regex, text, m, tmpl.substr(i, end - i));
      i = end;
    } else {
      out += '$';
    }
  }
}

}  // namespace

Value function_regextest(Args args, FunctionContext&) {
  auto text = arg_text(args, 0);
  if (!text) return finish_result(text.error());
  auto pattern = arg_text(args, 1);
  if (!pattern) return finish_result(pattern.error());
  auto caseless = arg_caseless(args, 2);
  if (!caseless) return finish_result(caseless.error());
  auto regex = compile_regex(*pattern, *caseless);
  if (!regex) return finish_result(regex.error());
  RegexMatch m;
  switch (regex.value().match(*text, 0, m)) {
    case CompiledRegex::Outcome::Match:
      return Value::boolean(true);
    case CompiledRegex::Outcome::NoMatch:
      return Value::boolean(false);
    case CompiledRegex::Outcome::Failed:
      break;
  }
  return finish_result(CellError::Value);
}

Value function_regexextract(Args args, FunctionContext&) {
  auto text = arg_text(args, 0);
  if (!text) return finish_result(text.error());
  auto mode = arg_mode(args, 2, 0);
  if (!mode) return finish_result(mode.error());
  auto pattern = arg_text(args, 1);
  if (!pattern) return finish_result(pattern.error());
  auto caseless = arg_caseless(args, 3);
  if (!caseless) return finish_result(caseless.error());
  auto regex = compile_regex(*pattern, *caseless);
  if (!regex) return finish_result(regex.error());
  if (*mode < 0 || *mode > 2) return finish_result(CellError::Value);
  const std::string_view view = *text;

  if (*mode == 1) {
    std::vector<Value> matches;
    auto walked = regex.value().for_each_match(view, [&](const RegexMatch& m) {
      matches.push_back(Value::text(group_text(view, m, 0)));
      return matches.size() < kMaxExtractedMatches;
    });
    if (!walked) return finish_result(walked.error());
    if (matches.empty()) return finish_result(CellError::NA);
    const uint64_t rows = matches.size();
    return finish_result(make_array(rows, 1, std::move(matches)));
  }

  RegexMatch m;
  auto outcome = regex.value().match(view, 0, m);
  if (outcome == CompiledRegex::Outcome::Failed) return finish_result(CellError::Value);
  if (outcome == CompiledRegex::Outcome::NoMatch) return finish_result(CellError::NA);
  if (*mode == 0 || regex.value().group_count() == 0) return Value::text(group_text(view, m, 0));
  std::vector<Value> groups;
  for (size_t g = 1; g <= regex.value().group_count(); ++g)
    groups.push_back(Value::text(group_text(view, m, g)));
  const uint64_t cols = groups.size();
  return finish_result(make_array(1, cols, std::move(groups)));
}

Value function_regexreplace(Args args, FunctionContext&) {
  auto text = arg_text(args, 0);
  if (!text) return finish_result(text.error());
  auto replacement = arg_text(args, 2);
  if (!replacement) return finish_result(replacement.error());
  auto occurrence = arg_mode(args, 3, 0);
  if (!occurrence) return finish_result(occurrence.error());
  auto pattern = arg_text(args, 1);
  if (!pattern) return finish_result(pattern.error());
  auto caseless = arg_caseless(args, 4);
  if (!caseless) return finish_result(caseless.error());
  auto regex = compile_regex(*pattern, *caseless);
  if (!regex) return finish_result(regex.error());
  const std::string_view view = *text;
  const std::string tmpl = rewrite_group_numbers(*replacement);

  std::string out;
  if (*occurrence == 0) {
    size_t done = 0;
    bool too_long = false;
    auto walked = regex.value().for_each_match(view, [&](const RegexMatch& m) {
      out.append(view.substr(done, m.start - done));
      expand_template(out, tmpl, *regex, view, m);
      done = m.end;
      // Stop building as soon as the result cannot be a cell's text.
      too_long = out.size() > kMaxBuiltTextBytes;
      return !too_long;
    });
    if (!walked) return finish_result(walked.error());
    if (too_long) return finish_result(CellError::Value);
    out.append(view.substr(done));
    if (out.size() > kMaxBuiltTextBytes) return finish_result(CellError::Value);
    return text_result(std::move(out));
  }

  std::vector<RegexMatch> matches;
  auto walked = regex.value().for_each_match(view, [&](const RegexMatch& m) {
    matches.push_back(m);
    // Positive occurrences need no more matches than their number.
    return *occurrence < 0 || matches.size() < static_cast<uint64_t>(*occurrence);
  });
  if (!walked) return finish_result(walked.error());
  const int64_t n = static_cast<int64_t>(matches.size());
  const int64_t k = *occurrence;
  if (k > n || -k > n) return Value::text(view);
  const RegexMatch& m = matches[static_cast<size_t>(k > 0 ? k - 1 : n + k)];
  out.append(view.substr(0, m.start));
  expand_template(out, tmpl, *regex, view, m);
  out.append(view.substr(m.end));
  return text_result(std::move(out));
}

}  // namespace functions
