/*
 * Lays the buttons out in one horizontal row and hands back the click without changing the choice,
 * which the caller must store.
 */
#include "toolkit/radio_row.h"

namespace tk {

std::optional<size_t> radio_row(Ui& ui, std::span<const std::string_view> labels,
                                std::optional<size_t> chosen) {
  std::optional<size_t> clicked;
  ui.horizontal([&](Ui& row) {
    for (size_t i = 0; i < labels.size(); ++i)
      if (row.radio(chosen == i, labels[i]).clicked) clicked = i;
  });
  return clicked;
}

}  // namespace tk
