#pragma once

// The value forms every PDF object and content stream is written with:
// numbers, colours, strings, dash arrays, and the image data encoding.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pdf {

// Three decimals at most, no exponent, clamped to ±10,000,000; not finite is 0.
std::string pdf_number(float value);
void append_pdf_number(std::string& out, float value);

// Colours hold red in bits 0-7, green in 8-15 and blue in 16-23.
std::string pdf_set_color(uint32_t color, bool stroking);
void append_pdf_color(std::string& out, uint32_t color, bool stroking);

// The WinAnsiEncoding byte of a character; "?" when it has none.
uint8_t winansi_code(char32_t c);
// "(...)" of the text's WinAnsi bytes, with the reserved and high bytes escaped.
std::string pdf_literal_string(std::u32string_view text);
// The text inside a dash array's brackets; empty means a solid line.
std::string pdf_dash_array(std::span<const float> dashes);
// A document-information string: literal for printable ASCII, else UTF-16BE hex.
std::string pdf_text_string(std::string_view utf8);
std::string pdf_text_string(std::u32string_view text);

// The RunLengthDecode encoding, end marker included.
std::vector<uint8_t> run_length_encode(std::span<const uint8_t> bytes);

// UTF-8 to scalars; malformed sequences become U+FFFD.
std::u32string utf8_to_u32(std::string_view utf8);
// The same into `out`, whose storage is reused.
void utf8_to_u32_into(std::u32string& out, std::string_view utf8);
// Appends a scalar as UTF-16 code units, each as four upper-case hex digits.
void append_utf16_hex(std::string& out, char32_t c);

}  // namespace pdf
