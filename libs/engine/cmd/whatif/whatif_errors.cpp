/*
 * Translates an error of the whatif library into the engine's own error, choosing the engine
 * constructor by the error's kind.
 */
#include "engine/cmd/whatif/whatif_errors.h"

namespace engine {

EngineError whatif_engine_error(const whatif::WhatIfError& error, std::string_view command) {
  switch (error.kind) {
    case whatif::WhatIfError::Kind::InvalidParams:
      return invalid_params_error(command, error.message);
    case whatif::WhatIfError::Kind::NoWorkbook:
      return no_workbook_error();
    case whatif::WhatIfError::Kind::Failed:
      // Leaves the switch for the general failure below, which also catches a value outside the
      // enum.
      break;
  }
  return failed_error(error.message);
}

}  // namespace engine
