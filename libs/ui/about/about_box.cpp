/*
 * Draws the About section in a single pass of show_about, with colours picked for the dark or the
 * light theme. A click on the button goes through request_more_info, which stores true under one
 * fixed id in the toolkit's temporary memory, and more_info_flag reads that same entry back. The
 * product's texts come from an AboutInfo record of views and are put into a template by plain
 * substitution.
 */
#include "ui/about/about_box.h"

#include "about_build_stamp.h"
#include "core/version.h"

namespace ui {

namespace {

struct AboutColors {
  painter::PaintColor divider, text, fill, fill_hovered;
};

AboutColors about_colors(bool dark) {
  using C = painter::PaintColor;
  if (dark)
    return {C::from_rgb(0x45, 0x45, 0x45), C::from_rgb(0xD0, 0xD0, 0xD0), C::from_rgb(0x38, 0x38, 0x38),
            C::from_rgb(0x45, 0x45, 0x45)};
  return {C::from_rgb(0xC6, 0xC6, 0xC6), C::from_rgb(0x44, 0x44, 0x44), C::from_rgb(0xE6, 0xE6, 0xE6),
          C::from_rgb(0xDA, 0xDA, 0xDA)};
}

std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(text.size());
  size_t at = 0;
  // Inserted text is not searched again, since `at` moves past the match in the source:
  // "{app}-{app}" with "X" gives "X-X". `from` must not be empty, because an empty match would
  // leave `at` where it was and the loop would not end.
  for (size_t hit; (hit = text.find(from, at)) != std::string_view::npos; at = hit + from.size())
    out.append(text.substr(at, hit - at)).append(to);
  out.append(text.substr(at));
  return out;
}

// The button: label at 8 from the left, the circled "i" 14.5 in from the right.
bool info_button(tk::Ui& ui, const AboutColors& colors, const Translate& translate) {
  const painter::FontKey label_font{12, painter::FontFamily::proportional()};
  const painter::FontKey mark_font{10, painter::FontFamily::proportional()};
  auto label = ui.painter().layout(translate("Info"), label_font, colors.text);
  const painter::Vec2 text_size = label->size();
  // Padding of 8 at each side, a gap of 5 and 13 for the circle: a label 24 wide gives 58, and the
  // circle's centre lands at 58 - 14.5 = 43.5, which is 8 + 24 + 5 + 6.5.
  const painter::Vec2 size{text_size.x + 16 + 5 + 13, std::max(text_size.y + 4, kAboutButtonMinHeight)};
  tk::Response response = ui.allocate_response(size, tk::Sense::click_only());
  ui.ctx().describe(response, tk::AccessRole::Button, translate("More info"));
  const painter::Rect r = response.rect;
  const float centre_y = r.center().y;
  ui.painter().rect_filled(r, painter::CornerRadii::same(3),
                           response.hovered ? colors.fill_hovered : colors.fill);
  if (!label->is_empty()) ui.painter().galley({r.min.x + 8, centre_y - text_size.y / 2}, label, colors.text);
  const painter::Vec2 circle{r.max.x - 8 - 6.5f, centre_y};
  ui.painter().circle_stroke(circle, 6, {1.1f, colors.text});
  ui.painter().text({circle.x, centre_y + 0.5f}, tk::Align2::center_center(), "i", mark_font, colors.text);
  if (response.hovered) ui.ctx().set_cursor_icon(tk::CursorIcon::PointingHand);
  response.on_hover_text(translate("More info"));
  return response.clicked;
}

}  // namespace

const AboutInfo& program_about_info() {
  static const AboutInfo info{core::kProductName, "ombrath-varnell", core::kVersion, VARNELL_BUILD_STAMP};
  return info;
}

// The second pass runs over the result of the first, so a "{package}" inside the app's name would
// be replaced too.
std::string fill_about_template(std::string_view text, const AboutInfo& info) {
  return replace_all(replace_all(text, "{app}", info.app), "{package}", info.package);
}

std::string about_notice_line(const AboutInfo& info) {
  return fill_about_template("{app} is developed and maintained by Ombrath. All rights reserved.", info);
}

tk::Id more_info_flag_id() { return tk::Id::make("ombrath-about.more-info.open"); }

void request_more_info(tk::Context& ctx) { ctx.data_insert_temp(more_info_flag_id(), true); }

// Empty while nothing is stored, else true for open and false for closed; the window code treats
// empty like false.
std::optional<bool> more_info_flag(tk::Context& ctx) { return ctx.data_get_temp<bool>(more_info_flag_id()); }

bool show_about(tk::Ui& ui, const AboutInfo& info, const Translate& translate) {
  const AboutColors colors = about_colors(ui.style().visuals.dark);
  const painter::Rect max = ui.max_rect();
  ui.painter().line_segment({max.min.x, max.min.y}, {max.max.x, max.min.y}, {1, colors.divider});
  bool clicked = false;
  ui.vertical([&](tk::Ui& inner) {
    inner.add_space(8);
    if (info_button(inner, colors, translate)) {
      request_more_info(inner.ctx());
      clicked = true;
    }
    inner.add_space(8);
    auto notice = inner.painter().layout(about_notice_line(info), {12, painter::FontFamily::proportional()},
                                         colors.text);
    painter::Rect at = inner.allocate_space(notice->size());
    inner.painter().galley(at.min, notice, colors.text);
  });
  return clicked;
}

}  // namespace ui
