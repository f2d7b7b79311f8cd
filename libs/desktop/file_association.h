#pragma once

// Registers the program, for the current user only, as a handler of its file
// types: a .desktop entry (carrying a stamp of what was registered), a
// shared-mime-info package, and defaults in mimeapps.list for the types no
// other program holds. Runs only when the user asks (tessary --register).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace desktop {

struct FileType {
  std::string extension;  // without the dot
  std::string mime_type;
};

struct FileTypeProfile {
  std::string name;  // "Varnell"
  std::string kind;  // "Spreadsheet"
  std::vector<FileType> registered;
  std::vector<std::string> claimed;  // extensions
  std::vector<std::string> forced;   // extensions
};

// The profile of a product folder name ("varnell"); none for any other.
std::optional<FileTypeProfile> file_type_profile(std::string_view folder_name);

// "ombrath-varnell.desktop"
std::string desktop_file_name(const FileTypeProfile& profile);
// "v2|<exe>|<registered>|<claimed>|<forced>"
std::string association_stamp(const FileTypeProfile& profile, std::string_view exe);
// The whole .desktop entry and the shared-mime-info package.
std::string desktop_entry_text(const FileTypeProfile& profile, std::string_view exe);
std::string mime_package_text(const FileTypeProfile& profile);

// Another program is the default for the type in any mimeapps.list the
// user's session reads.
bool held_elsewhere(const FileTypeProfile& profile, const std::string& mime_type);
// A system-wide entry of this name already runs this executable.
bool registered_machine_wide(const FileTypeProfile& profile, std::string_view exe);
// Writes what is missing; true when anything changed.
core::Result<bool> register_file_associations(const FileTypeProfile& profile, std::string_view exe);
// What `tessary --register` does: nothing (false) without a profile or when a
// system-wide entry already runs this executable; else the registration.
core::Result<bool> ensure_file_associations(std::string_view folder_name, std::string_view exe);
// The claimed types another program holds, in the profile's order.
std::vector<std::string> extensions_held_elsewhere(const FileTypeProfile& profile);

// The folders the session reads, from the XDG variables and their defaults.
std::string xdg_data_home();
std::string xdg_config_home();

}  // namespace desktop
