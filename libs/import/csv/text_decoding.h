#pragma once

// Turning the bytes of a text file into UTF-8: byte-order marks, UTF-16 and
// UTF-32, and a Windows-1252 fallback for bytes that are not UTF-8.

#include <string>
#include <string_view>

namespace imports {

// One character per byte; never fails. The five positions the code page
// leaves undefined become the C1 controls of the same value.
std::string decode_windows_1252(std::string_view bytes);

// The text of a file. Valid UTF-8 without a mark is returned as a view of
// `bytes` itself, so `storage` stays empty and nothing is copied; any other
// input is decoded into `storage` and the view points there.
std::string_view decode_text_bytes(std::string_view bytes, std::string& storage);

}  // namespace imports
