/*
 * Registers the program with the desktop session as a handler for its spreadsheet types.
 * ensure_file_associations picks the profile, stops if a machine-wide entry already names the
 * executable, and otherwise writes the per-user files: the MIME package, the defaults in
 * mimeapps.list and finally the desktop entry. A stamp kept in that entry shows on the next run
 * whether the registration is still current, so an unchanged setup writes nothing. Defaults that
 * belong to another application are left alone unless the profile forces the extension.
 */
#include "desktop/file_association.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "desktop/pref_files.h"
#include "engine/file/file_write.h"

extern char** environ;

namespace desktop {
namespace {

namespace fs = std::filesystem;

std::string join(const std::vector<std::string>& items, char separator) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += separator;
    out += items[i];
  }
  return out;
}

// Drops empty parts, so "a;;b;" gives a and b, and a text of separators alone gives an empty
// vector that callers must test before using front().
std::vector<std::string> split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  while (!text.empty()) {
    size_t at = text.find(separator);
    if (at != 0) parts.emplace_back(text.substr(0, at));
    if (at == std::string_view::npos) break;
    text.remove_prefix(at + 1);
  }
  return parts;
}

// Touches A to Z alone, so the result doesn't depend on the locale and UTF-8 bytes pass through
// unchanged.
std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// An Exec argument: quoted, with the characters the quoting reserves escaped,
// and then every backslash doubled once more for the key file's string rules.
std::string exec_argument(std::string_view path) {
  // A dollar sign in the path becomes \$ in the first pass and \\$ in the second; a single
  // backslash ends up as four.
  std::string quoted = "\"";
  for (char c : path) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  std::string out;
  for (char c : quoted) {
    if (c == '\\') out += '\\';
    out += c;
  }
  return out;
}

// Keeps a value on one line of the key file. key_file_value does not undo this, so comparisons
// must use the escaped form.
std::string escape_key_value(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\t')
      out += "\\t";
    else if (c == '\r')
      out += "\\r";
    else
      out += c;
  }
  return out;
}

std::string xml_escape(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else if (c == '"')
      out += "&quot;";
    else
      out += c;
  }
  return out;
}

std::string env_or(const char* name, std::string fallback) {
  const char* v = std::getenv(name);
  // Unset, empty and relative values all fall back, since the XDG variables are expected to hold
  // absolute paths.
  return v != nullptr && *v == '/' ? std::string(v) : fallback;
}

std::string home() {
  const char* h = std::getenv("HOME");
  return h != nullptr ? h : "";
}

std::vector<std::string> xdg_config_dirs() { return split(env_or("XDG_CONFIG_DIRS", "/etc/xdg"), ':'); }
std::vector<std::string> xdg_data_dirs() {
  return split(env_or("XDG_DATA_DIRS", "/usr/local/share:/usr/share"), ':');
}

// The mimeapps.list files the session reads, most important first.
std::vector<std::string> mimeapps_lists() {
  // The order carries meaning: held_elsewhere stops at the first list naming a default, so user
  // configuration outranks system configuration, and both outrank the data directories.
  std::vector<std::string> lists{xdg_config_home() + "/mimeapps.list"};
  for (const std::string& d : xdg_config_dirs()) lists.push_back(d + "/mimeapps.list");
  lists.push_back(xdg_data_home() + "/applications/mimeapps.list");
  for (const std::string& d : xdg_data_dirs()) lists.push_back(d + "/applications/mimeapps.list");
  return lists;
}

// The value of key in [section] of a key file's text; none when absent.
std::optional<std::string> key_file_value(std::string_view text, std::string_view section,
                                          std::string_view key) {
  // Returns the first match in the section, without unescaping it. A key with nothing after the
  // equals sign gives an empty string, not none.
  bool in_section = false;
  for (const std::string& raw : split(text, '\n')) {
    std::string_view line = raw;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    if (line.starts_with('[')) {
      // The whole trimmed line must equal the header, so any other section header ends the search
      // area.
      in_section = line == fmt::format("[{}]", section);
      continue;
    }
    if (!in_section) continue;
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    // Spaces around the equals sign are ignored: "Exec = app" yields "app".
    std::string_view k = line.substr(0, eq);
    while (!k.empty() && k.back() == ' ') k.remove_suffix(1);
    if (k != key) continue;
    std::string_view v = line.substr(eq + 1);
    while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
    return std::string(v);
  }
  return std::nullopt;
}

// The text with key=value set in [section]: an existing line replaced, or
// the line added at the section's end (the section added when missing).
std::string set_key_file_value(const std::string& text, std::string_view section, std::string_view key,
                               std::string_view value) {
  std::vector<std::string> lines = split(text, '\n');
  std::string header = fmt::format("[{}]", section);
  std::string entry = fmt::format("{}={}", key, value);
  // -1 means not found. insert_at becomes the index of the header that follows the section: with
  // [A], x=1, [B] and section A, section_at is 0 and insert_at is 2, so a new entry lands between
  // x=1 and [B].
  long section_at = -1, insert_at = -1;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].starts_with('[')) {
      if (section_at >= 0 && insert_at < 0) insert_at = static_cast<long>(i);
      if (lines[i] == header) section_at = static_cast<long>(i);
      continue;
    }
    // Once the next header has been seen, the same key in a later section is not touched.
    if (section_at >= 0 && insert_at < 0 && lines[i].starts_with(fmt::format("{}=", key))) {
      lines[i] = entry;
      return join(lines, '\n') + "\n";
    }
  }
  if (section_at < 0) {
    lines.push_back(header);
    lines.push_back(entry);
  } else {
    // No header followed, so the section runs to the end of the text.
    if (insert_at < 0) insert_at = static_cast<long>(lines.size());
    // Keep the entry before the blank lines that end the section.
    while (insert_at > section_at + 1 && lines[static_cast<size_t>(insert_at - 1)].empty()) --insert_at;
    lines.insert(lines.begin() + insert_at, entry);
  }
  return join(lines, '\n') + "\n";
}

// Runs a program without a shell and waits for it; failures are ignored.
void run_quietly(const std::vector<std::string>& args) {
  // The pointers refer to the strings in args, which outlive the call; the array must end with a
  // null pointer.
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard output and error go to /dev/null, so the tools' messages don't show up in the
  // program's own output.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  // Looks the program up in PATH. A tool that is not installed makes the spawn fail, and there is
  // then nothing to wait for.
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    // A signal can interrupt the wait, so it is repeated; returning early would leave the child
    // unreaped.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  posix_spawn_file_actions_destroy(&actions);
}

// Gives an empty string for an extension the profile does not register; register_file_associations
// skips those.
std::string mime_of(const FileTypeProfile& profile, std::string_view extension) {
  for (const FileType& t : profile.registered)
    if (t.extension == extension) return t.mime_type;
  return {};
}

// The result tells whether the file was written. A file that can't be read counts as different,
// and missing parent folders are created first.
core::Result<bool> write_if_different(const std::string& path, const std::string& text) {
  auto existing = read_whole_file(path);
  if (existing && *existing == text) return false;
  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);
  if (ec) return core::fail(fmt::format("{}: {}", fs::path(path).parent_path().string(), ec.message()));
  auto written = engine::write_file_atomic(path, text);
  if (!written.ok()) return core::fail(written.error().message);
  return true;
}

}  // namespace

std::string xdg_data_home() { return env_or("XDG_DATA_HOME", home() + "/.local/share"); }
std::string xdg_config_home() { return env_or("XDG_CONFIG_HOME", home() + "/.config"); }

// Just one folder name has a profile; for others ensure_file_associations does nothing.
std::optional<FileTypeProfile> file_type_profile(std::string_view folder_name) {
  if (folder_name != "varnell") return std::nullopt;
  FileTypeProfile p;
  p.name = "Varnell";
  p.kind = "Spreadsheet";
  p.registered = {
      {"xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
      {"xlsm", "application/vnd.ms-excel.sheet.macroEnabled.12"},
      {"xlsb", "application/vnd.ms-excel.sheet.binary.macroEnabled.12"},
      {"ods", "application/vnd.oasis.opendocument.spreadsheet"},
      {"csv", "text/csv"},
      {"tsv", "text/tab-separated-values"},
  };
  // Each registered extension is also claimed, and forced stays empty, so this profile does not
  // take a type from another application.
  for (const FileType& t : p.registered) p.claimed.push_back(t.extension);
  return p;
}

// This name also identifies the program inside the mimeapps lists. If it changed, defaults set
// under the old name would count as held by another application.
std::string desktop_file_name(const FileTypeProfile& profile) {
  return "ombrath-" + ascii_lower(profile.name) + ".desktop";
}

// A different executable path or extension list changes the stamp and triggers a rewrite. Names,
// kinds and MIME types are not part of it, so a change to those alone leaves it equal; the leading
// version has to change to force new files.
std::string association_stamp(const FileTypeProfile& profile, std::string_view exe) {
  std::vector<std::string> registered;
  for (const FileType& t : profile.registered) registered.push_back(t.extension);
  return fmt::format("v2|{}|{}|{}|{}", exe, join(registered, ','), join(profile.claimed, ','),
                     join(profile.forced, ','));
}

std::string desktop_entry_text(const FileTypeProfile& profile, std::string_view exe) {
  std::string mime_types;
  // Each type ends with a semicolon, the last one included, as key file lists expect.
  for (const FileType& t : profile.registered) mime_types += t.mime_type + ";";
  return fmt::format(
      "[Desktop Entry]\n"
      "Type=Application\n"
      "Name={0}\n"
      "GenericName={1}\n"
      "Comment={0} \xE2\x80\x94 Ombrath\n"
      "Exec={2} %f\n"
      "Terminal=false\n"
      "MimeType={3}\n"
      "Categories=Office;Spreadsheet;\n"
      "X-Ombrath-AssocStamp={4}\n",
      profile.name, profile.kind, exec_argument(exe), mime_types,
      escape_key_value(association_stamp(profile, exe)));
}

std::string mime_package_text(const FileTypeProfile& profile) {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
  for (const FileType& t : profile.registered) {
    out += fmt::format(
        "  <mime-type type=\"{}\">\n"
        "    <comment>{} {} (.{})</comment>\n"
        "    <glob pattern=\"*.{}\"/>\n"
        "  </mime-type>\n",
        xml_escape(t.mime_type), xml_escape(profile.name), xml_escape(profile.kind), t.extension,
        t.extension);
  }
  out += "</mime-info>\n";
  return out;
}

// True when the deciding list puts another application first. No default anywhere gives false, so
// the type is free to claim.
bool held_elsewhere(const FileTypeProfile& profile, const std::string& mime_type) {
  std::string ours = desktop_file_name(profile);
  for (const std::string& list : mimeapps_lists()) {
    auto text = read_whole_file(list);
    if (!text) continue;
    auto value = key_file_value(*text, "Default Applications", mime_type);
    if (!value) continue;
    std::vector<std::string> apps = split(*value, ';');
    // An entry with an empty value names no application, so the less important lists are
    // consulted.
    if (apps.empty()) continue;
    // The first list that names a default decides, as the session's lookup does.
    return apps.front() != ours;
  }
  return false;
}

// Looks for an entry of the same file name in the system data directories whose Exec line contains
// the executable path, ignoring ASCII case. An entry for a different path doesn't count, and the
// per-user registration goes ahead.
bool registered_machine_wide(const FileTypeProfile& profile, std::string_view exe) {
  if (profile.registered.empty()) return false;
  std::string name = desktop_file_name(profile);
  for (const std::string& dir : xdg_data_dirs()) {
    auto text = read_whole_file(dir + "/applications/" + name);
    if (!text) continue;
    auto exec = key_file_value(*text, "Desktop Entry", "Exec");
    if (exec && !exec->empty() && ascii_lower(*exec).find(ascii_lower(exe)) != std::string::npos) return true;
  }
  return false;
}

core::Result<bool> register_file_associations(const FileTypeProfile& profile, std::string_view exe) {
  std::string applications = xdg_data_home() + "/applications";
  std::string desktop_path = applications + "/" + desktop_file_name(profile);
  // Escaped here because the stamp read back below is still in its escaped form.
  std::string stamp = escape_key_value(association_stamp(profile, exe));
  auto existing = read_whole_file(desktop_path);
  std::optional<std::string> old_stamp;
  if (existing) old_stamp = key_file_value(*existing, "Desktop Entry", "X-Ombrath-AssocStamp");
  // A missing entry or one without a stamp leaves old_stamp empty, which compares as different.
  bool changed = old_stamp != stamp;
  if (changed) {
    auto mime =
        write_if_different(xdg_data_home() + "/mime/packages/ombrath-" + ascii_lower(profile.name) + ".xml",
                           mime_package_text(profile));
    if (!mime.ok()) return mime.failure();
  }

  std::string mimeapps_path = xdg_config_home() + "/mimeapps.list";
  std::string mimeapps = read_whole_file(mimeapps_path).value_or("");
  // Edits gather in this string and are written once, after all candidates have been handled.
  std::string updated = mimeapps;
  // Forced extensions come first. One that is also claimed turns up twice, but by then the updated
  // text already names this program and the second pass skips it.
  std::vector<std::string> candidates = profile.forced;
  candidates.insert(candidates.end(), profile.claimed.begin(), profile.claimed.end());
  std::string ours = desktop_file_name(profile);
  for (const std::string& ext : candidates) {
    std::string mime = mime_of(profile, ext);
    if (mime.empty()) continue;
    bool forced = std::find(profile.forced.begin(), profile.forced.end(), ext) != profile.forced.end();
    // Reads the lists on disk, where this run's edits do not show yet.
    if (!forced && held_elsewhere(profile, mime)) continue;
    auto current = key_file_value(updated, "Default Applications", mime);
    if (current && !split(*current, ';').empty() && split(*current, ';').front() == ours) continue;
    // Replaces the whole value, so other applications listed for the type are dropped from this
    // file's default entry.
    updated = set_key_file_value(updated, "Default Applications", mime, ours + ";");
  }
  if (updated != mimeapps) {
    auto written = write_if_different(mimeapps_path, updated);
    if (!written.ok()) return written.failure();
    // The desktop entry is then considered again and the databases are refreshed, even if the
    // stamp was current.
    changed = true;
  }
  // False reports that everything was in place already; the database tools are not run.
  if (!changed) return false;
  // The entry carries the stamp, so it goes last: a failure before it repeats everything next time.
  auto entry = write_if_different(desktop_path, desktop_entry_text(profile, exe));
  if (!entry.ok()) return entry.failure();
  // Both caches are rebuilt after the files they index are in place. A missing tool does not turn
  // the registration into a failure.
  run_quietly({"update-mime-database", xdg_data_home() + "/mime"});
  run_quietly({"update-desktop-database", applications});
  return true;
}

core::Result<bool> ensure_file_associations(std::string_view folder_name, std::string_view exe) {
  auto profile = file_type_profile(folder_name);
  // A system-wide entry for this executable makes per-user files unnecessary, so it ends here with
  // false, the same answer as for an unknown folder name.
  if (!profile || registered_machine_wide(*profile, exe)) return false;
  return register_file_associations(*profile, exe);
}

// Lists the claimed extensions whose default currently goes to another application, by the same
// test that makes registration skip them.
std::vector<std::string> extensions_held_elsewhere(const FileTypeProfile& profile) {
  std::vector<std::string> held;
  for (const std::string& ext : profile.claimed)
    if (held_elsewhere(profile, mime_of(profile, ext))) held.push_back(ext);
  return held;
}

}  // namespace desktop
