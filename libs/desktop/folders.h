#pragma once

// Where the desktop program keeps its per-user files. APPDATA, when set,
// wins over the XDG folders so that one variable moves everything.

#include <optional>
#include <string>
#include <string_view>

namespace desktop {

// $APPDATA/Varnell, else $XDG_CONFIG_HOME/Varnell, else $HOME/.config/Varnell;
// none when no base is usable. Never created here.
std::optional<std::string> data_folder();
// The data folder plus "logs".
std::optional<std::string> log_folder();

// <base>/Ombrath/<name>, base: $APPDATA, else $XDG_CONFIG_HOME, else
// $HOME/.config, else the temporary folder. Created with its parents; a
// failure to create it is ignored.
std::string config_dir(std::string_view name);

// $LOCALAPPDATA/Ombrath/Varnell/AutoRecover, else
// $XDG_STATE_HOME/Ombrath/Varnell/AutoRecover, else
// $HOME/.local/state/Ombrath/Varnell/AutoRecover. Not created here.
std::optional<std::string> recovery_folder();

// The value of an environment variable that is set, valid UTF-8 and not blank
// after trimming; returned untrimmed.
std::optional<std::string> usable_environment_value(const char* name);

}  // namespace desktop
