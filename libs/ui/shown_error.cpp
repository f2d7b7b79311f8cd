/*
 * Turns an engine failure into the text a person reads. A typed error passes through in a fixed
 * order: a reason is picked by kind, offers meant for programs are cut, then backticked names are
 * replaced from left to right by field labels or quoted. A failure known by its text alone is
 * first rebuilt as a typed error and sent down the same path, so the prefixes matched here must
 * follow the engine's wording. Nothing is kept between calls.
 */
#include "ui/shown_error.h"

#include <algorithm>
#include <optional>

#include "engine/command_def.h"
#include "engine/command_lookup.h"

namespace ui {

namespace {

constexpr std::string_view kUnavailable = "is not available right now: ";
constexpr std::string_view kOpenQuote = "\xE2\x80\x9C";
constexpr std::string_view kCloseQuote = "\xE2\x80\x9D";

// Plain ASCII test, free of the locale: a lower-case letter, then letters and digits. So firstCell
// passes, while Sheet1, A1 and first_cell do not and end up quoted as ordinary names.
bool is_identifier(std::string_view name) {
  if (name.empty() || name[0] < 'a' || name[0] > 'z') return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  });
}

// Whether `name` is a parameter of the command `subject`: one of its keys
// when it is a command, else any name written like one.
bool is_parameter(std::string_view subject, std::string_view name) {
  // An empty subject, as some rebuilt errors carry, skips the lookup and falls to the spelling
  // test below.
  const engine::CommandSpec* spec = subject.empty() ? nullptr : engine::find_command(subject);
  if (!spec || !spec->definition) return is_identifier(name);
  for (const engine::ParamDef& param : spec->definition->params) {
    if (param.name == name) return true;
    if (std::find(param.aliases.begin(), param.aliases.end(), name) != param.aliases.end()) return true;
  }
  return false;
}

// Drops what speaks to a program that may pass the parameter: "(or pass
// `pivot`)", ", or pass `source`", "(Run again with replace: true to
// overwrite.)", "pass `path` (e.g. …)".
std::string without_offers(std::string text) {
  // The search resumes at the same position because the erase has pulled the following text there.
  // Each pass removes at least the opener, so the loop ends. Where the closer is not found, the
  // rest of the text goes.
  auto erase_from = [&](std::string_view opener, std::string_view closer) {
    for (size_t at = text.find(opener); at != std::string::npos; at = text.find(opener, at)) {
      const size_t end = text.find(closer, at + opener.size());
      text.erase(at, end == std::string::npos ? std::string::npos : end + closer.size() - at);
    }
  };
  erase_from(" (or pass `", ")");
  // Must run before the next pattern, which also matches inside this one: "missing `a`, or pass
  // `b`" becomes "missing `a`", where the other order would leave the comma behind.
  erase_from(", or pass `", "`");
  erase_from(" or pass `", "`");
  erase_from(" (Run again with ", ")");
  // This offer runs to the end of its line, or of the text when no newline follows.
  erase_from(": pass `", "\n");
  return text;
}

std::string field_label(std::string_view label) {
  while (!label.empty() && (label.back() == ':' || label.back() == ' ')) label.remove_suffix(1);
  // A long hint in parentheses ("(blank: first column of the selection)")
  // is no part of the field's name; a unit ("(%)", "(in)") is.
  if (!label.empty() && label.back() == ')') {
    // The count includes the space and both parentheses, so up to four bytes inside them stay: "
    // (in)" is 5 long and is kept, " (blank)" is 8 and is cut.
    const size_t open = label.rfind(" (");
    if (open != std::string_view::npos && label.size() - open > 7) label = label.substr(0, open);
  }
  return std::string(label);
}

// The first entry wins when a parameter is listed twice. The pointer leads into the caller's span
// and lives no longer than its data.
const FieldName* field_for(std::span<const FieldName> fields, std::string_view param) {
  for (const FieldName& f : fields)
    if (f.param == param) return &f;
  return nullptr;
}

// The shapes of the parameter checks' texts, said of a field.
std::optional<std::string> said_of_field(std::string_view text, std::string_view param,
                                         const std::string& label) {
  const std::string named = "`" + std::string(param) + "`";
  const std::string quoted = std::string(kOpenQuote) + label + std::string(kCloseQuote);
  // Matching by prefix drops whatever detail follows the name, since the field's label tells the
  // person enough.
  if (text.starts_with("missing " + named) || text.starts_with("missing or invalid " + named))
    return "Fill in " + quoted + ".";
  if (text == named + " is not a number" || text.starts_with(named + " must be a number"))
    return quoted + " must be a number.";
  // No known shape: the caller goes on replacing names one by one.
  return std::nullopt;
}

std::string reason_text(const engine::EngineError& error) {
  // There is no default label, so a compiler that checks switches over enums can point out a kind
  // added later.
  switch (error.kind) {
    case engine::EngineErrorKind::UnknownCommand:
      return "This command is not part of this program.";
    case engine::EngineErrorKind::NoWorkbook:
      return "No workbook is open.";
    case engine::EngineErrorKind::Internal:
      return "Something went wrong (" + error.message + "). The workbook was kept as it was.";
    case engine::EngineErrorKind::Unavailable:
    case engine::EngineErrorKind::InvalidParams:
    case engine::EngineErrorKind::Failed:
    case engine::EngineErrorKind::PasswordNeeded:
    case engine::EngineErrorKind::OutputOccupied:
      break;
  }
  return error.message;
}

}  // namespace

// Works on ASCII letters alone: a text that starts with a multi-byte character keeps its start and
// gains at most a full stop. Blank input gives an empty string, not a lone full stop.
std::string as_sentence(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\n')) text.remove_suffix(1);
  std::string out(text);
  if (out.empty()) return out;
  if (out[0] >= 'a' && out[0] <= 'z') out[0] = char(out[0] - 'a' + 'A');
  const char last = out.back();
  if (last != '.' && last != '!' && last != '?') out += '.';
  return out;
}

std::string shown_error_text(const engine::EngineError& error, std::span<const FieldName> fields) {
  // Offers go before the scan; otherwise a parameter named just in an offer could turn the whole
  // message into kNotGathered.
  const std::string text = without_offers(reason_text(error));
  // For the other kinds a backticked name with no field is quoted, even if it is spelled like a
  // parameter.
  const bool names_parameters = error.kind == engine::EngineErrorKind::InvalidParams ||
                                error.kind == engine::EngineErrorKind::Unavailable;
  std::string out;
  size_t from = 0;
  while (true) {
    const size_t open = text.find('`', from);
    const size_t close = open == std::string::npos ? open : text.find('`', open + 1);
    // No further pair: the remainder is copied as it stands, including a lone backtick.
    if (close == std::string::npos) {
      out += text.substr(from);
      break;
    }
    out += text.substr(from, open - from);
    const std::string_view name = std::string_view(text).substr(open + 1, close - open - 1);
    if (const FieldName* field = field_for(fields, name)) {
      const std::string label = field_label(field->label);
      // A recognised shape replaces the whole message, and what was gathered in out is dropped.
      if (std::optional<std::string> said = said_of_field(text, name, label)) return *said;
      out += std::string(kOpenQuote) + label + std::string(kCloseQuote);
    } else if (names_parameters && is_parameter(error.subject, name)) {
      return std::string(kNotGathered);
    } else {
      out += std::string(kOpenQuote) + std::string(name) + std::string(kCloseQuote);
    }
    from = close + 1;
  }
  // A text that begins as a sentence is one already, written for a person
  // (perhaps by one: a validation rule's message); a phrase becomes one.
  const bool phrase = !text.empty() && ((text[0] >= 'a' && text[0] <= 'z') || text[0] == '`');
  // The test reads text, not out, because a leading backtick has become a curly quote in out by
  // now. "`x` is empty" thus still gets its full stop.
  return phrase ? as_sentence(out) : out;
}

std::string shown_error_text(std::string_view error, std::span<const FieldName> fields) {
  // The engine's display forms, read back where only the text travelled.
  if (error.starts_with("command `")) {
    // 9 is the length of "command `", so the search starts at the id's first character.
    const size_t id_end = error.find('`', 9);
    const size_t reason = error.find(kUnavailable);
    if (id_end != std::string_view::npos && reason != std::string_view::npos)
      return shown_error_text(
          engine::unavailable_error(error.substr(9, id_end - 9), error.substr(reason + kUnavailable.size())),
          fields);
  }
  // Restoring the kind matters: only as InvalidParams or Unavailable can a name without a field
  // lead to kNotGathered.
  constexpr std::string_view kInvalid = "invalid parameters for `";
  if (error.starts_with(kInvalid)) {
    const size_t id_end = error.find("`: ", kInvalid.size());
    if (id_end != std::string_view::npos)
      return shown_error_text(
          engine::invalid_params_error(error.substr(kInvalid.size(), id_end - kInvalid.size()),
                                       error.substr(id_end + 3)),
          fields);
  }
  constexpr std::string_view kInternal = "internal error in `";
  constexpr std::string_view kKept = "` (the workbook was kept as it was): ";
  if (error.starts_with(kInternal)) {
    const size_t id_end = error.find(kKept, kInternal.size());
    if (id_end != std::string_view::npos)
      return shown_error_text(
          engine::internal_error(error.substr(kInternal.size(), id_end - kInternal.size()),
                                 error.substr(id_end + kKept.size())),
          fields);
  }
  // The id is left out because the sentence for this kind does not use it.
  if (error.starts_with("unknown command `"))
    return shown_error_text(engine::unknown_command_error(""), fields);
  if (error == "no workbook open") return shown_error_text(engine::no_workbook_error(), fields);
  // Text of no known form, or with a known prefix but no matching remainder, is treated as a plain
  // failure message.
  return shown_error_text(engine::failed_error(std::string(error)), fields);
}

}  // namespace ui
