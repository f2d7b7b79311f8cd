/*
 * Builds the errors commands return and turns them into text. The builder functions only fill in
 * kind, subject and message; the wording around them is added in engine_error_display, so callers
 * can still branch on the kind. A builder that leaves the subject empty belongs to a kind whose
 * text doesn't use it.
 */
#include "engine/engine_error.h"

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

#include "core/quoted_argument.h"

namespace engine {

EngineError unknown_command_error(std::string_view id) {
  // The id matched no command and is whatever the caller sent, so it goes through quoted_argument;
  // the other builders store their subject as given.
  return {EngineErrorKind::UnknownCommand, core::quoted_argument(id), {}};
}
EngineError unavailable_error(std::string_view id, std::string_view reason) {
  return {EngineErrorKind::Unavailable, std::string(id), std::string(reason)};
}
EngineError invalid_params_error(std::string_view subject, std::string_view message) {
  return {EngineErrorKind::InvalidParams, std::string(subject), std::string(message)};
}
EngineError no_workbook_error() { return {EngineErrorKind::NoWorkbook, {}, {}}; }
EngineError failed_error(std::string message) { return {EngineErrorKind::Failed, {}, std::move(message)}; }
EngineError password_needed_error(std::string message) {
  return {EngineErrorKind::PasswordNeeded, {}, std::move(message)};
}
EngineError output_occupied_error(std::string message) {
  return {EngineErrorKind::OutputOccupied, {}, std::move(message)};
}

// The number is a parameter, not read from errno here, because calls made in between could have
// changed errno.
EngineError os_error(std::string_view path, int error_number) {
  if (error_number == EFBIG)
    return failed_error(fmt::format(
        "{}: file too large: over the file-size limit this process runs under, or what the file system allows",
        core::quoted_argument(path)));
  // strerror may reuse its buffer on a later call; formatting copies the text at once.
  return failed_error(fmt::format("{}: {}", core::quoted_argument(path), std::strerror(error_number)));
}
EngineError internal_error(std::string_view id, std::string_view message) {
  return {EngineErrorKind::Internal, std::string(id), std::string(message)};
}

std::string engine_error_display(const EngineError& e) {
  switch (e.kind) {
    case EngineErrorKind::UnknownCommand:
      return fmt::format("unknown command `{}`", e.subject);
    case EngineErrorKind::Unavailable:
      return fmt::format("command `{}` is not available right now: {}", e.subject, e.message);
    case EngineErrorKind::InvalidParams:
      return fmt::format("invalid parameters for `{}`: {}", e.subject, e.message);
    case EngineErrorKind::NoWorkbook:
      return "no workbook open";
    case EngineErrorKind::Failed:
    case EngineErrorKind::PasswordNeeded:
    // These three read the same to a person; only the kind tells the caller that a password or an
    // overwrite would help.
    case EngineErrorKind::OutputOccupied:
      return e.message;
    case EngineErrorKind::Internal:
      // The promise in this text rests on execute_command, which restores the workbook before it
      // returns this error.
      return fmt::format("internal error in `{}` (the workbook was kept as it was): {}", e.subject,
                         e.message);
  }
  // Reached only by a value outside the enumerators, since each case above returns.
  return e.message;
}

}  // namespace engine
