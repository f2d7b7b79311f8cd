#pragma once

// A JSON array of records read in one pass, member by member, without
// building the document: the values go to a visitor as they are read, by
// row and column, and the member names make the header.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace docjson {

// Records past this many make no sheet: with the header row they would not
// fit its 1,048,576 rows.
inline constexpr size_t kMaxRecords = 1'048'575;
// Brackets open at once in a records text, the array's own included.
inline constexpr int kMaxRecordNesting = 128;

// A member's value other than null. A nested array or object comes as its
// compact JSON text, members in ascending byte order of their names.
struct RecordValue {
  enum class Kind : uint8_t { Bool, Number, Text };
  Kind kind = Kind::Text;
  bool flag = false;
  double number = 0;
  std::string_view text;  // lives until the call returns
};

class RecordVisitor {
 public:
  // Row 1 is the first record. Rows come in order, each row's columns in
  // ascending order; a name given twice in a record counts with its last
  // value, and a null value gives no call.
  virtual void value(uint32_t row, uint32_t column, const RecordValue& value) = 0;

 protected:
  ~RecordVisitor() = default;
};

struct RecordsRead {
  // The member names: each record's new names in ascending byte order, in
  // the order of the records. A record that is not an object adds none.
  std::vector<std::string> header;
  size_t records = 0;
};

struct RecordsError {
  std::string message;
  std::optional<size_t> offset;  // byte offset of the fault, when known
  bool too_many = false;         // more records than a sheet can hold
};

// `text` must be one JSON array, trailing white space allowed.
std::variant<RecordsRead, RecordsError> read_json_records(std::string_view text, RecordVisitor& visitor);

}  // namespace docjson
