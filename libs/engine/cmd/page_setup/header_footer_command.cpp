/*
 * Changes a sheet's header and footer texts and returns all of them with their two switches. A
 * request for a single section is checked and converted before the transaction opens, so a bad
 * word is refused with the sheet untouched. Inside the transaction whole texts are written first,
 * then the switches, then the single section, which is thus merged into any whole text sent in the
 * same call. The answer is built from the settings after these steps.
 */
#include "engine/cmd/page_setup/header_footer_command.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "engine/document.h"
#include "engine/engine.h"
#include "engine/params.h"
#include "engine/transaction.h"
#include "page_layout/header_footer.h"

namespace engine {
namespace {

constexpr std::string_view kHeaderFooterCommand = "pageLayout.headerFooter";

// Cuts by characters, not bytes. Each round takes one lead byte and then the UTF-8 continuation
// bytes (10xxxxxx) after it, so the cut never splits a character. 300 two-byte letters are cut to
// 255 letters, which is 510 bytes; 200 of them, 400 bytes, stay whole.
std::string first_255_characters(std::string_view t) {
  size_t chars = 0, i = 0;
  while (i < t.size() && chars < 255) {
    ++i;
    while (i < t.size() && (uint8_t(t[i]) & 0xC0) == 0x80) ++i;
    ++chars;
  }
  return std::string(t.substr(0, i));
}

nlohmann::json header_footer_json(const model::PrintSettings& s) {
  return nlohmann::json{{"header", s.header},
                        {"footer", s.footer},
                        {"differentFirst", s.different_first},
                        {"differentOddEven", s.different_odd_even},
                        {"firstHeader", s.first_header},
                        {"firstFooter", s.first_footer},
                        {"evenHeader", s.even_header},
                        {"evenFooter", s.even_footer}};
}

// Plain is the ordinary header or footer pair. The words `odd` and `all`, and a missing `page`,
// all lead to it.
enum class PageKind { Plain, Even, First };
enum class SectionKind { Left, Center, Right };

// One section request after checking, with the text already turned into codes. Its defaults match
// those of the command: header, center, ordinary page.
struct SectionEdit {
  bool footer = false;
  SectionKind section = SectionKind::Center;
  PageKind page = PageKind::Plain;
  std::string text;
};

}  // namespace

CommandResult cmd_page_layout_header_footer(Engine& engine, const nlohmann::json& params) {
  Outcome<size_t> sheet_index = resolve_sheet_param(engine, params);
  if (!sheet_index) return std::move(sheet_index).error();
  std::optional<SectionEdit> edit;
  // Either of these keys is enough to ask for a section edit, and the other then takes its
  // default: `part: "footer"` alone means the footer's center. `page` or `text` without them
  // starts no section edit.
  if (params_str(params, "part") || params_str(params, "section")) {
    SectionEdit e;
    const std::string_view part = params_str(params, "part").value_or("header");
    if (part != "header" && part != "footer")
      return invalid_params_error(kHeaderFooterCommand,
                                  fmt::format("`part` must be header or footer, not `{}`", part));
    e.footer = part == "footer";
    const std::string_view section = params_str(params, "section").value_or("center");
    if (section == "left")
      e.section = SectionKind::Left;
    else if (section == "center" || section == "centre")
      e.section = SectionKind::Center;
    else if (section == "right")
      e.section = SectionKind::Right;
    else
      return invalid_params_error(kHeaderFooterCommand,
                                  fmt::format("`section` must be left, center or right, not `{}`", section));
    if (auto page = params_str(params, "page")) {
      if (*page == "odd" || *page == "all")
        e.page = PageKind::Plain;
      else if (*page == "even")
        e.page = PageKind::Even;
      else if (*page == "first")
        e.page = PageKind::First;
      else
        return invalid_params_error(kHeaderFooterCommand,
                                    fmt::format("`page` must be odd, even or first, not `{}`", *page));
    }
    // A missing `text` counts as empty, so naming a section without text empties that section.
    e.text = page_layout::header_footer_tokens_to_codes(params_str(params, "text").value_or(""));
    edit = std::move(e);
  }
  const size_t index = sheet_index.value();
  // Filled inside the transaction but returned outside it, because the edit's own result is just a
  // null that says it succeeded.
  nlohmann::json answer;
  Outcome<nlohmann::json> done = run_edit(engine, [&](EditContext& ctx) -> Outcome<nlohmann::json> {
    Outcome<model::Sheet*> sheet = sheet_mut_or_error(ctx.workbook, index);
    if (!sheet) return std::move(sheet).error();
    model::PrintSettings& s = sheet.value()->print;
    // The pointers lead into the sheet's print settings, so writing through them below edits the
    // sheet directly. They are valid only inside this edit.
    const std::pair<const char*, std::string*> texts[] = {{"header", &s.header},
                                                          {"footer", &s.footer},
                                                          {"firstHeader", &s.first_header},
                                                          {"firstFooter", &s.first_footer},
                                                          {"evenHeader", &s.even_header},
                                                          {"evenFooter", &s.even_footer}};
    // A key that is absent leaves its text alone, while an empty string replaces it with nothing.
    for (auto [key, field] : texts)
      if (auto text = params_str(params, key)) *field = first_255_characters(*text);
    if (auto v = params_bool(params, "differentFirst")) s.different_first = *v;
    if (auto v = params_bool(params, "differentOddEven")) s.different_odd_even = *v;
    if (edit) {
      // Picks the one stored text that the section belongs to. Writing a first-page or even-page
      // text does not turn on its switch; that takes `differentFirst` or `differentOddEven`.
      std::string* target = edit->page == PageKind::Even ? (edit->footer ? &s.even_footer : &s.even_header)
                            : edit->page == PageKind::First
                                ? (edit->footer ? &s.first_footer : &s.first_header)
                                : (edit->footer ? &s.footer : &s.header);
      // The stored text is split, one section replaced and the three joined again, so the other
      // two sections survive. The 255-character limit applies to the joined text, codes included,
      // so what is lost when it is too long comes off its end, which may belong to another section
      // than the edited one.
      page_layout::HeaderFooterSections sections = page_layout::parse_header_footer_sections(*target);
      (edit->section == SectionKind::Left     ? sections.left
       : edit->section == SectionKind::Center ? sections.center
                                              : sections.right) = edit->text;
      *target = first_255_characters(page_layout::join_header_footer_sections(sections));
    }
    // Taken last, so it shows the texts after cutting and merging, not as the caller sent them.
    answer = header_footer_json(s);
    return nlohmann::json();
  });
  if (!done) return std::move(done).error();
  return answer;
}

namespace commands {

constexpr ParamDef kPageLayoutHeaderFooterParams[] = {
    {.name = "sheet", .type = ParamType::Sheet},
    {.name = "header", .type = ParamType::TextOnly},
    {.name = "footer", .type = ParamType::TextOnly},
    {.name = "differentFirst", .type = ParamType::Flag},
    {.name = "differentOddEven", .type = ParamType::Flag},
    {.name = "firstHeader", .type = ParamType::TextOnly},
    {.name = "firstFooter", .type = ParamType::TextOnly},
    {.name = "evenHeader", .type = ParamType::TextOnly},
    {.name = "evenFooter", .type = ParamType::TextOnly},
    {.name = "page", .type = ParamType::TextOnly},
    {.name = "part", .type = ParamType::TextOnly, .required = true},
    {.name = "section", .type = ParamType::TextOnly, .required = true},
    {.name = "text", .type = ParamType::TextOnly, .required = true},
};
const CommandDef kPageLayoutHeaderFooter = {
    .id = "pageLayout.headerFooter",
    .label = "Header & Footer",
    .ribbon = {"Insert", "Text"},
    .doc =
        R"~({sheet?, header?: "&C&P", footer?: "&CPage &P of &N", differentFirst?: bool, differentOddEven?: bool, firstHeader?, firstFooter?, evenHeader?, evenFooter?} or one section: {sheet?, page?: odd|even|first, part: header|footer, section: left|center|right, text: "Page &[Page] of &[Pages]"} (field names or codes) → {header, footer, differentFirst, differentOddEven, firstHeader, firstFooter, evenHeader, evenFooter})~",
    .params = kPageLayoutHeaderFooterParams,
    .journal = true,
    .undo = true,
    .handler = cmd_page_layout_header_footer,
};

}  // namespace commands

}  // namespace engine
