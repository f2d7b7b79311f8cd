#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace engine {

// An interface action a handler cannot perform itself; the interface takes
// the queue and performs the effects in order.
struct UiEffect {
  // BeginEdit: open the in-cell editor on the active cell with the cell's
  // content, or with `text` in its place when that is not empty. OpenLink:
  // `text` goes to the host, which opens only external links. SelectChart:
  // the chart `chart` (its id) becomes the selected object. Copied, Cut: the
  // command's value holds the range's text for the system clipboard.
  // SavePdf: the command's value holds a PDF (base64) for the host to save.
  enum class Kind : uint8_t { OpenDialog, Message, BeginEdit, OpenLink, SelectChart, Copied, Cut, SavePdf };
  Kind kind = Kind::Message;
  std::string dialog;     // OpenDialog: the dialog id
  nlohmann::json params;  // OpenDialog: its parameters
  std::string text;       // Message: the text shown; BeginEdit: the initial text; OpenLink: the link
  uint32_t chart = 0;     // SelectChart: the chart's id
};

}  // namespace engine
