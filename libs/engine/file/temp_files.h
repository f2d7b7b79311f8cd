#pragma once

// The temporary files a save writes beside its target: their names, the
// cleanup of ones a killed writer left behind, and their removal when the
// process is stopped by a signal while one is being written.

#include <string>
#include <string_view>

#include "platform/removal_on_signal.h"

namespace engine {

// "{name}.{8 random letters or digits}.qvtmp", the name cut (never inside a
// UTF-8 sequence) so that the whole fits in `name_max` bytes.
std::string temp_name_for(std::string_view target_name, size_t name_max);

// Whether a file name has the form temp_name_for gives.
bool is_temp_name(std::string_view name);

// Takes the lock that a writer holds on its temporary from its creation to
// its rename (on the open file, so a duplicate descriptor keeps it); false
// when the file was removed before the lock was taken, or another process
// holds its lock.
bool hold_temp_lock(int fd);

// Removes the regular files of `folder` named like our temporaries whose lock
// no writer holds: a writer that was killed left them, whenever it started.
// A file system without locks keeps them.
void remove_stale_temps(const std::string& folder);

// While it lives, a signal that ends the process removes the temporary.
using TempFileGuard = platform::RemovalOnSignal;
using platform::CleanupSignalsHeld;

}  // namespace engine
