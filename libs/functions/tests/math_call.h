#pragma once

// Calling a registry function by name with a fake context, as the
// calculation engine would: argument count checked, scalar parameters lifted.

#include <gtest/gtest.h>

#include <vector>

#include "functions/registry.h"
#include "test_support.h"

namespace functions::testing {

inline core::Value call(const char* name, std::vector<FunctionArg> args) {
  const FunctionSpec* spec = find_function(name);
  EXPECT_NE(spec, nullptr) << name;
  if (!spec) return core::Value();
  FakeContext context;
  return invoke_checked(*spec, args, context);
}

// Direct number arguments.
inline core::Value call_numbers(const char* name, std::initializer_list<double> numbers) {
  std::vector<FunctionArg> args;
  for (double x : numbers) args.push_back(direct(num(x)));
  return call(name, std::move(args));
}

inline FunctionArg column(std::vector<core::Value> cells) {
  uint64_t n = cells.size();
  return referenced(grid(n, 1, std::move(cells)));
}
inline FunctionArg row(std::vector<core::Value> cells) {
  uint64_t n = cells.size();
  return referenced(grid(1, n, std::move(cells)));
}

}  // namespace functions::testing
