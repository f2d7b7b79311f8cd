#pragma once

// Read-only review answers: workbook statistics and the accessibility check.

#include <span>

#include "engine/command_def.h"

namespace engine {

namespace commands {
extern const CommandDef kReviewWorkbookStatistics;
extern const CommandDef kReviewCheckAccessibility;
}  // namespace commands

}  // namespace engine
