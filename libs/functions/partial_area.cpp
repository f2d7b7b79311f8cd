#include "functions/partial_area.h"

namespace functions {

const core::Value& PartialArea::no_array() {
  static const core::Value kNone;
  return kNone;
}

Args ranges_whole_from(Args args, size_t first, std::vector<FunctionArg>& storage) {
  bool any = false;
  for (size_t i = first; i < args.size(); ++i) any = any || args[i].view != nullptr;
  if (!any) return args;
  storage.assign(args.begin(), args.end());
  for (size_t i = first; i < storage.size(); ++i)
    if (storage[i].view != nullptr) storage[i] = FunctionArg{whole_value(args[i]), true};
  // The result views storage, so the caller must keep it alive and unchanged while using it.
  return storage;
}

}  // namespace functions
