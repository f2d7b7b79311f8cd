#pragma once

// The About section of the File screen: a divider, a small "Info" button
// with a circled "i" that asks the shell for the "More info" window, and the
// ownership notice. The request is a flag in the toolkit's memory, so the
// shell can read and clear it without a link to the File screen.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "toolkit/ui.h"

namespace ui {

struct AboutInfo {
  std::string_view app;
  std::string_view package;
  std::string_view version;
  std::string_view build;  // YYMMDDhhmm
};

// This program's record: the version of the core, the stamp of this build.
const AboutInfo& program_about_info();

using Translate = std::function<std::string(std::string_view)>;

inline constexpr const char* kMoreInfoWindowId = "ombrath-about.more-info.window";
inline constexpr float kAboutButtonMinHeight = 17;

// Draws the section; true in the frame in which "Info" was clicked.
bool show_about(tk::Ui& ui, const AboutInfo& info, const Translate& translate);
// "{app}" first, then "{package}", each left to right; other braces stay.
std::string fill_about_template(std::string_view text, const AboutInfo& info);
std::string about_notice_line(const AboutInfo& info);

tk::Id more_info_flag_id();
void request_more_info(tk::Context& ctx);
std::optional<bool> more_info_flag(tk::Context& ctx);

}  // namespace ui
