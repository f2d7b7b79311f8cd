/*
 * Works out per-user folders from environment variables, taking the first usable one in a fixed
 * order and appending fixed names. The variables are read afresh on each call, and config_dir is
 * the one function here that touches the disk.
 */
#include "desktop/folders.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "control/utf8_line.h"
#include "core/text_space.h"

namespace desktop {

std::optional<std::string> usable_environment_value(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  std::string_view text(value);
  if (!control::is_valid_utf8(text) || core::trim_white_space(text).empty()) return std::nullopt;
  return std::string(text);
}

namespace {

// With only HOME=/home/u set, this gives /home/u/.config.
std::optional<std::string> config_base() {
  if (auto appdata = usable_environment_value("APPDATA")) return appdata;
  if (auto xdg = usable_environment_value("XDG_CONFIG_HOME")) return xdg;
  if (auto home = usable_environment_value("HOME")) return *home + "/.config";
  return std::nullopt;
}

}  // namespace

std::optional<std::string> data_folder() {
  auto base = config_base();
  if (!base) return std::nullopt;
  return *base + "/Varnell";
}

std::optional<std::string> log_folder() {
  auto data = data_folder();
  if (!data) return std::nullopt;
  return *data + "/logs";
}

// Unlike data_folder, this returns a path even when no variable is usable.
std::string config_dir(std::string_view name) {
  std::string base;
  if (auto b = config_base()) {
    base = *b;
  } else {
    std::error_code ec;
    base = std::filesystem::temp_directory_path(ec).string();
    // The error_code overload reports failure through ec instead of throwing, so both it and an
    // empty path lead to the fixed fallback.
    if (ec || base.empty()) base = "/tmp";
  }
  std::string folder = base + "/Ombrath/" + std::string(name);
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  return folder;
}

// Uses state folders rather than config_base, so APPDATA and XDG_CONFIG_HOME have no effect here.
std::optional<std::string> recovery_folder() {
  std::string base;
  if (auto local = usable_environment_value("LOCALAPPDATA")) {
    base = *local;
  } else if (auto state = usable_environment_value("XDG_STATE_HOME")) {
    base = *state;
  } else if (auto home = usable_environment_value("HOME")) {
    base = *home + "/.local/state";
  } else {
    return std::nullopt;
  }
  return base + "/Ombrath/Varnell/AutoRecover";
}

}  // namespace desktop
