#pragma once

// Exclusive locks on files and folders that a save waits for only so long:
// any process that can open the folder can hold its lock, and a save must
// never wait on it without end.

#include <chrono>
#include <cstdint>
#include <functional>

namespace engine {

enum class LockTaken : uint8_t { Held, Busy, Unsupported };

// Tries an exclusive lock on the open file until it is had or `patience` has
// passed, without blocking in the system; Unsupported where the file system
// has no such locks. `give_up`, when given, is asked between tries: true
// ends the wait as Busy.
LockTaken lock_within(int fd, std::chrono::milliseconds patience, const std::function<bool()>& give_up = {});

// How long a save waits for the lock on its folder before it refuses.
std::chrono::milliseconds folder_lock_patience();
void set_folder_lock_patience_for_testing(std::chrono::milliseconds patience);

}  // namespace engine
