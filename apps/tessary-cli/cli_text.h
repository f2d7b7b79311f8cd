#pragma once

// The console texts of command results shared by eval, cat and run --print.

#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace cli {

// null → "", booleans TRUE/FALSE, numbers in plain digits (whole numbers
// below 1e15 as integers, others as the shortest text that reads back, never
// with an exponent), a cell error object → its text, a 2-D array → one line
// per row with tab-separated cells.
std::string value_text(const nlohmann::json& value);

// The shortest decimal text of x that reads back as x, without an exponent.
std::string plain_number_text(double x);

// Quoted (quotes doubled) when the text holds the delimiter, a quote, a line
// feed or a carriage return; else unchanged.
std::string csv_escape(std::string_view text, char delimiter);

}  // namespace cli
