#include "toolkit/masked_field.h"

#include "toolkit/text_edit.h"

namespace tk {

Response masked_field(Ui& ui, Id id, std::string& text, float width, bool masked) {
  // Shown in clear text the box still keeps the secret off the clipboard
  // and out of the undo history.
  return TextEdit(text).id(id).desired_width(width).masked(masked).secret(true).show(ui).response;
}

}  // namespace tk
