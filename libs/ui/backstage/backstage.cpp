#include "ui/backstage/backstage.h"

#include <algorithm>

namespace ui {
namespace {

constexpr std::array<std::string_view, 8> kPageNames = {"home",   "new",   "open",   "info",
                                                        "saveAs", "print", "export", "options"};
constexpr std::array<std::string_view, 8> kPageTitles = {"Home",    "New",   "Open",   "Info",
                                                         "Save As", "Print", "Export", "Options"};

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

std::string_view trim_blanks(std::string_view text) {
  auto blank = [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
  };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

std::optional<BackstagePage> backstage_page_from_name(std::string_view name) {
  name = trim_blanks(name);
  for (size_t i = 0; i < kPageNames.size(); ++i)
    if (std::ranges::equal(name, kPageNames[i],
                           [](char a, char b) { return ascii_lower(a) == ascii_lower(b); }))
      return BackstagePage(i);
  return std::nullopt;
}

std::string_view backstage_page_name(BackstagePage page) { return kPageNames[size_t(page)]; }

std::string_view backstage_page_title(BackstagePage page) { return kPageTitles[size_t(page)]; }

Backstage new_backstage(BackstagePage page) {
  Backstage b;
  b.recent_times = std::make_shared<RecentFileTimes>();
  b.page = page;
  return b;
}

}  // namespace ui
