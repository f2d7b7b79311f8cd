#pragma once

// The format code names the container layer's archives, XML, parts, notices
// and errors as its own: a name of libs/package is found unqualified inside
// namespace xlsx (and as xlsx::Name), whichever package headers a file
// includes. No name of namespace xlsx repeats one of namespace package.

namespace package {}

namespace xlsx {
using namespace package;
}  // namespace xlsx
