#pragma once

// The data family: sorting, filtering, outlines, validation, text to
// columns, removing duplicates, subtotals and flash fill.

#include <span>

#include "engine/command_def.h"

namespace engine {

namespace commands {
extern const CommandDef kDataSortAscending;
extern const CommandDef kDataSortDescending;
extern const CommandDef kDataSort;
extern const CommandDef kDataFilter;
extern const CommandDef kDataFilterBy;
extern const CommandDef kDataClearFilter;
extern const CommandDef kDataReapply;
extern const CommandDef kDataRemoveDuplicates;
extern const CommandDef kDataTextToColumns;
extern const CommandDef kDataValidation;
extern const CommandDef kDataValidate;
extern const CommandDef kDataCircleInvalid;
extern const CommandDef kDataGroup;
extern const CommandDef kDataUngroup;
extern const CommandDef kDataHideDetail;
extern const CommandDef kDataShowDetail;
extern const CommandDef kDataShowLevels;
extern const CommandDef kDataSubtotal;
extern const CommandDef kDataFlashFill;
}  // namespace commands

}  // namespace engine
