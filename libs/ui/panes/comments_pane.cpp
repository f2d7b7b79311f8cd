/*
 * Draws the active sheet's threaded comments as a list of cards and runs at most one action per
 * frame. While the cards are drawn, a click or a sent reply is only noted; the command runs after
 * the loop, once the cards have stored their drafts. Toolkit memory carries two things between
 * frames: the reply draft of each address and the measured card heights, which let cards out of
 * view be skipped without shifting the others.
 */
#include "ui/panes/comments_pane.h"

#include <algorithm>

#include <cmath>
#include <memory>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/document.h"
#include "engine/engine.h"
#include "model/comments.h"
#include "toolkit/area.h"
#include "toolkit/link_text.h"
#include "toolkit/text_edit.h"
#include "ui/command_port.h"
#include "ui/command_routing.h"

namespace ui {
namespace {

using Json = nlohmann::json;
using painter::PaintColor;

constexpr float kCardGap = 6;
// What an unseen card is taken to be tall until it is drawn once.
constexpr float kUnmeasuredCardHeight = 110;

// The cards keep their light look in the dark theme too.
struct CardColours {
  PaintColor border = PaintColor::from_rgb(0xD7, 0xD7, 0xD7);
  PaintColor open = PaintColor::from_rgb(0xFF, 0xFF, 0xFF);
  PaintColor resolved = PaintColor::from_rgb(0xF0, 0xF0, 0xF0);
  PaintColor text = PaintColor::from_rgb(0x24, 0x24, 0x24);
  PaintColor author = PaintColor::from_rgb(0x5A, 0x5A, 0x5A);
  PaintColor reply = PaintColor::from_rgb(0x3C, 0x3C, 0x3C);
  PaintColor accent = PaintColor::from_rgb(0x10, 0x7C, 0x41);
};

// Puts the row in the upper 32 bits and the column in the lower: row 2, column 3 gives 2 *
// 4294967296 + 3 = 8589934595. The sheet is not part of the key, so a height measured on one sheet
// serves as the first guess for the same cell on another.
uint64_t card_key(core::CellRef cell) { return (uint64_t(cell.row) << 32) | cell.col; }

void wrapped_text(tk::Ui& ui, std::string_view text, PaintColor colour) {
  // Kept at 1 or more so that a pane with no room left does not ask for a layout of zero or
  // negative width.
  const float width = std::max(ui.available_rect().width(), 1.0f);
  auto galley = ui.painter().layout(std::string(text), ui.style().font(tk::TextStyle::Body), colour, width);
  const painter::Rect at = ui.allocate_space(galley->size());
  ui.painter().galley(at.min, galley, colour);
}

// What a card asks for, held until the loop is over. If two controls ask in the same frame, the
// later one replaces the earlier.
struct CardAction {
  std::string command;
  Json params;
};

// Draws one card; its outer rectangle.
painter::Rect card(tk::Ui& ui, core::CellRef cell, const model::Comment& comment,
                   std::optional<CardAction>& action) {
  const CardColours colours;
  const std::string address = core::cell_ref_text(cell);
  tk::Frame frame;
  frame.fill = comment.resolved ? colours.resolved : colours.open;
  frame.stroke = {1, colours.border};
  frame.radius = painter::CornerRadii::same(6);
  frame.margin = 8;
  return frame.show(ui, [&](tk::Ui& inner) {
    // The buttons and the reply field on a light card take the light look too.
    inner.set_style(inner.ctx().style_of(tk::Theme::Light));
    // Claims the full width at zero height, so a card with short text is as wide as its
    // neighbours.
    inner.expand_to_include(painter::Rect::from_min_size(inner.cursor(), {inner.available_rect().width(), 0}));
    inner.horizontal([&](tk::Ui& header) {
      if (tk::link_text(header, address).clicked) action = CardAction{"selection.set", Json{{"cell", address}}};
      header.colored_label(colours.author, comment.author);
      if (comment.resolved) header.colored_label(colours.accent, "Resolved");
    });
    wrapped_text(inner, comment.text, colours.text);
    for (const auto& [author, text] : comment.replies)
      wrapped_text(inner, "\xE2\x86\xB3 " + author + ": " + text, colours.reply);

    const tk::Id draft_id = reply_draft_id(address);
    std::string draft = inner.ctx().data().get_temp<std::string>(draft_id).value_or(std::string());
    // Losing focus alone must not send, since a click elsewhere does that too; it counts only
    // together with Enter.
    const bool enter = inner.input().key_pressed(tk::Key::Enter);
    // Laid out from the right, so the buttons take their room first and the reply field gets what
    // is left, though never less than 40.
    inner.right_to_left([&](tk::Ui& row) {
      if (row.button("Delete").clicked) action = CardAction{"review.deleteComment", Json{{"cell", address}}};
      if (row.button(comment.resolved ? "Reopen" : "Resolve").clicked)
        action = CardAction{"review.resolveComment", Json{{"cell", address}, {"resolved", !comment.resolved}}};
      const bool send = row.button("Send").clicked;
      tk::TextEditOutput field = tk::TextEdit(draft)
                                     .id(draft_id.with("field"))
                                     .hint_text("Reply\xE2\x80\xA6")
                                     .desired_width(std::max(row.available_rect().width(), 40.0f))
                                     .show(row);
      if ((send || (field.response.lost_focus && enter)) && !draft.empty())
        action = CardAction{"review.replyComment", Json{{"cell", address}, {"text", draft}}};
    });
    // Stored in each frame the card is drawn, even when a reply is being sent. Clearing a sent
    // draft therefore has to come later, in `perform`, or this line would bring the old text back.
    inner.ctx().data().insert_temp(draft_id, draft);
  });
}

void perform(const PaneView& view, tk::Context& ctx, const CardAction& action) {
  if (action.command == "selection.set") {
    // The view is scrolled to the cell only if the selection was really changed.
    if (view.commands.execute(action.command, action.params)) view.reveal_selection = true;
    return;
  }
  engine::CommandResult done = view.commands.run_typed(action.command, action.params);
  if (!done) {
    // A refused reply keeps its draft, so the text can be sent again.
    view.commands.show_error(done.error());
    return;
  }
  // Reached only after success. Other actions leave the draft alone, so resolving a comment does
  // not lose a reply in progress.
  if (action.command == "review.replyComment")
    ctx.data().insert_temp(reply_draft_id(action.params["cell"].get<std::string>()), std::string());
}

}  // namespace

tk::Id reply_draft_id(std::string_view address) { return tk::Id::make("reply").with(address); }

void comments_pane_body(const PaneView& view, tk::Ui& ui) {
  const engine::Document* doc = engine::active_document_or_null(view.engine);
  if (!doc) return;
  // Held for the frame: a command below may publish another workbook.
  const engine::WorkbookPtr book = doc->workbook;
  const model::Sheet* sheet = model::sheet_at(*book, book->active_sheet);
  if (!sheet) return;
  // Notes are not threads: they have no replies to show and nothing to
  // resolve, and comment navigation passes them by.
  const auto is_thread = [](const auto& entry) { return entry.second.threaded; };
  if (std::none_of(sheet->comments.begin(), sheet->comments.end(), is_thread)) {
    ui.label_wrapped("No comments on this sheet yet. Select a cell and choose New Comment.");
    return;
  }
  // Cards out of view only take their last measured room, so a sheet with
  // thousands of comments costs what the pane shows.
  auto& heights = ui.ctx().data().get_temp_mut_or_default<std::shared_ptr<std::unordered_map<uint64_t, float>>>(
      tk::Id::make("task_pane").with("card_heights"));
  if (!heights) heights = std::make_shared<std::unordered_map<uint64_t, float>>();
  const painter::Rect clip = ui.clip_rect();
  const float width = ui.available_rect().width();
  std::optional<CardAction> action;
  for (const auto& [cell, comment] : sheet->comments) {
    if (!comment.threaded) continue;
    const uint64_t key = card_key(cell);
    // A card drawn before is taken at its last height, a new one at 110. With its top at 500 and
    // an item spacing of 4, a new card ends at 614 and is skipped if the visible part starts at
    // 700.
    auto known = heights->find(key);
    const float guess = known != heights->end() ? known->second : kUnmeasuredCardHeight;
    const float top = ui.cursor().y;
    if (top + guess + ui.style().spacing.item_spacing.y < clip.min.y || top > clip.max.y) {
      // The skipped card still takes its room, so the scroll length and the places of later cards
      // hold. A wrong guess is put right when the card comes into view and is measured.
      ui.allocate_space({width, guess});
    } else {
      (*heights)[key] = std::max(card(ui, cell, comment, action).height(), 1.0f);
    }
    ui.add_space(kCardGap);
  }
  // Run after the loop, so the cards of one frame all show the same workbook.
  if (action) perform(view, ui.ctx(), *action);
}

}  // namespace ui
