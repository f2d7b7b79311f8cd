#pragma once

// The floating window that offers the documents rescued from a run that
// ended with unsaved work: one row per document with Open and Delete, and
// Close below. It reports at most one action per frame and keeps no state.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/recovery_store.h"
#include "toolkit/context.h"

namespace ui {

struct RecoveryAction {
  enum class Kind : uint8_t { Open, Delete, Close };
  Kind kind = Kind::Close;
  size_t index = 0;  // the row, for Open and Delete
  friend bool operator==(const RecoveryAction&, const RecoveryAction&) = default;
};

using TranslateText = std::function<std::string(std::string_view)>;

std::optional<RecoveryAction> recovery_panel(tk::Context& ctx,
                                             const std::vector<desktop::RecoveredDocument>& list,
                                             const TranslateText& translate);

// "just now", "{} min ago", "{} h ago" or "{} days ago" for a Unix time.
std::string recovered_age_text(uint64_t time);
std::string recovered_age_text_at(uint64_t time, uint64_t now);

}  // namespace ui
