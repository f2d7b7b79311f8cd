#pragma once

// The shared implementation of registry rows whose function is not built
// yet: every call gives #NAME?, never a made-up value.

#include <span>

#include "core/value.h"
#include "functions/function_entry.h"

namespace functions {

core::Value not_available(std::span<const FunctionArg> args, FunctionContext& context);

inline bool is_available(const FunctionSpec& spec) {
  return spec.implementation != nullptr && spec.implementation != &not_available;
}

}  // namespace functions
