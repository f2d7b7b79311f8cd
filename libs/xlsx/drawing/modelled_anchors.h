#pragma once

// Once a drawing's pictures and shapes are in the model, the kept copy of
// the drawing holds only the anchors the model cannot: these steps take the
// others out of its text and drop the relationships and parts that nothing
// reaches any more.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "xlsx/drawing/modelled_drawing.h"
#include "xlsx/passthrough.h"
#include "xlsx/passthrough_capture.h"

namespace xlsx {

// The drawing text without the anchor elements at those positions; none when
// the text is not well-formed. `remaining` counts the anchors left.
std::optional<std::string> remove_drawing_anchors(std::string_view drawing,
                                                  std::span<const uint32_t> positions,
                                                  uint32_t* remaining = nullptr);

// The sheet's record with the modelled anchors taken out of its kept
// drawings; a drawing left with nothing is dropped with its relationship.
// Parts that only those anchors reached leave the record and `kept_names`,
// so that a later sheet that links to them keeps them itself.
PassthroughRecord drop_modelled_anchors(PassthroughRecord record, std::span<const ModelledAnchors> drawings,
                                        KeptNames& kept_names);

}  // namespace xlsx
