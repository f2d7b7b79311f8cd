/*
 * Supplies a pivot table holding just its struct's default member values.
 */
#include "model/pivot.h"

namespace model {

PivotTable pivot_table_default() { return PivotTable{}; }

}  // namespace model
