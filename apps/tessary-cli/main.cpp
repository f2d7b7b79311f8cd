// tessary-cli: the console tool. For now it answers `version` only.

#include <cstdio>
#include <cstring>

#include "core/version.h"

namespace {

int print_usage(FILE* out) {
  std::fprintf(out, "usage: tessary-cli <command> [options]\n\ncommands:\n  version    print the product name and version\n");
  return out == stdout ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return print_usage(stderr);
  const char* command = argv[1];
  if (std::strcmp(command, "version") == 0 || std::strcmp(command, "--version") == 0 ||
      std::strcmp(command, "-V") == 0) {
    std::printf("%s %s\n", core::kProductName, core::kVersion);
    return 0;
  }
  if (std::strcmp(command, "help") == 0 || std::strcmp(command, "--help") == 0 ||
      std::strcmp(command, "-h") == 0)
    return print_usage(stdout);
  std::fprintf(stderr, "tessary-cli: unknown command `%s`\n", command);
  return 2;
}
