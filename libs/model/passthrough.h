#pragma once

// The record of package content that the model does not represent, kept by
// the XLSX reader so that its writer can put it back. The model carries it
// behind a shared pointer, shares it between copies and never looks inside;
// the XLSX library defines it.

#include <memory>

namespace xlsx {
struct Passthrough;
}

namespace model {

using PassthroughPtr = std::shared_ptr<const xlsx::Passthrough>;

}  // namespace model
