#pragma once

// The package checks of the round trip: structural flaws of the package our
// writer produced, and relationship kinds the input file had that the written
// package lost. They look at the archive itself, not at what the workbook
// reader would accept. No state is kept between calls.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace cli {

// Lower-cased relationship kind -> the kind as first written, iterated in
// byte order of the keys.
using PackageKindMap = std::map<std::string, std::string>;

// The findings for the "package" category, one line each: those of
// `check_written_package` on the written bytes (or its one error), then
// "lost relationship {kind}" for every kind the input uses and the written
// package does not (the calculation chain excepted). An input that is no ZIP
// package gets no comparison. Never fails.
std::vector<std::string> package_findings(std::string_view written, std::string_view input);

// Parts without a content type, overrides for absent parts, relationship
// parts of absent parts, repeated relationship ids and relationships that
// point at absent parts. An unreadable archive, content-types part or
// relationship part gives one error text instead.
core::Result<std::vector<std::string>> check_written_package(std::string_view bytes);

// The relationship kinds a package actually uses: a kind counts when its
// target is external, absent or unreadable, or holds content of that kind.
core::Result<PackageKindMap> check_package_parts(std::string_view bytes);

}  // namespace cli
