/*
 * Turns the text runs of a drawn frame into JSON and sends it to the requests that waited for
 * them. GuiFrame::run_pass sets drawn_texts_recorded_for from drawn_texts_answerable before each
 * pass, and answer_drawn_texts uses that count up and sets the next one.
 */
#include "drawn_texts_answer.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "control_dispatch.h"

namespace tessary {
namespace {

nlohmann::json rect_json(const painter::Rect& r) { return {r.min.x, r.min.y, r.max.x, r.max.y}; }

// A named family by its name ("fnt:Cambria:bn"), the built-in ones by kind.
std::string family_text(const painter::FontFamily& family) {
  if (family.kind == painter::FontFamily::Kind::Name) return std::string(family.name_view());
  return family.debug_text();
}

}  // namespace

nlohmann::json drawn_texts_json(const std::vector<painter::DrawnText>& texts) {
  nlohmann::json list = nlohmann::json::array();
  for (const painter::DrawnText& t : texts) {
    const painter::PaintColor c = t.color;
    list.push_back({{"text", t.text},
                    {"visible", t.visible},
                    {"rect", rect_json(t.rect)},
                    {"clip", rect_json(t.clip)},
                    {"color", fmt::format("#{:02x}{:02x}{:02x}{:02x}", c.r, c.g, c.b, c.a)},
                    {"font", family_text(t.font.family)},
                    {"size", t.font.size}});
  }
  return {{"texts", std::move(list)}};
}

void answer_drawn_texts(ControlChannelState& channel, const std::vector<painter::DrawnText>& texts) {
  // Replies are taken from the front: with 2 recorded for and 3 waiting, the first 2 are answered
  // and drawn_texts_answerable becomes 1. The min keeps the loop and the erase inside the vector.
  const size_t due = std::min(channel.drawn_texts_recorded_for, channel.drawn_text_replies.size());
  channel.drawn_texts_recorded_for = 0;
  if (due > 0) {
    // Built once and only when a reply is due; every due reply gets the same JSON.
    const nlohmann::json answer = reply_ok(drawn_texts_json(texts));
    for (size_t i = 0; i < due; ++i) channel.drawn_text_replies[i].send(answer);
    channel.drawn_text_replies.erase(channel.drawn_text_replies.begin(),
                                     channel.drawn_text_replies.begin() + due);
  }
  // What still waits came before the next frame reads its input.
  channel.drawn_texts_answerable = channel.drawn_text_replies.size();
}

}  // namespace tessary
