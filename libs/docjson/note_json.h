#pragma once

// Notes and links in the JSON form that documents store them in.

#include <nlohmann/json_fwd.hpp>

#include "model/comments.h"

namespace docjson {

// {"author", "dates" (only when there are any), "replies" ([author, text]
// pairs), "resolved", "text", "threaded", "visible"}.
nlohmann::json comment_to_json_value(const model::Comment& comment);
// {"external", "target", "tooltip"}.
nlohmann::json hyperlink_to_json_value(const model::Hyperlink& link);

}  // namespace docjson
