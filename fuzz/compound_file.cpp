// The compound-file reader under .xls and encrypted packages: any input opens
// or is refused, and every stream its directory names reads in full or is
// refused, never beyond the input.

#include <cstdint>
#include <string_view>

#include "import/cfb/compound_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto file = imports::open_cfb(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!file) return 0;
  for (const imports::CfbEntry& entry : file->directory) {
    if (entry.kind != 2) continue;
    for (const auto chain : {imports::ShortChain::Refuse, imports::ShortChain::Accept}) {
      auto stream = imports::read_cfb_stream(*file, entry.name, chain);
      (void)stream;
    }
  }
  return 0;
}
