/*
 * Copies comments and hyperlinks field by field into nlohmann JSON objects held in memory, leaving
 * the model untouched and turning the values into text to the caller.
 */
#include "docjson/note_json.h"

#include <nlohmann/json.hpp>

namespace docjson {

nlohmann::json comment_to_json_value(const model::Comment& comment) {
  nlohmann::json replies = nlohmann::json::array();
  for (const auto& [author, text] : comment.replies) replies.push_back(nlohmann::json::array({author, text}));
  nlohmann::json out = nlohmann::json::object();
  out["author"] = comment.author;
  out["text"] = comment.text;
  out["replies"] = std::move(replies);
  out["threaded"] = comment.threaded;
  out["resolved"] = comment.resolved;
  out["visible"] = comment.visible;
  if (!comment.dates.empty()) out["dates"] = comment.dates;
  return out;
}

nlohmann::json hyperlink_to_json_value(const model::Hyperlink& link) {
  nlohmann::json out = nlohmann::json::object();
  out["target"] = link.target;
  // An absent tooltip is stored as null and keeps its key, unlike empty dates on a comment, which
  // drop theirs.
  out["tooltip"] = link.tooltip ? nlohmann::json(*link.tooltip) : nlohmann::json(nullptr);
  out["external"] = link.external;
  return out;
}

}  // namespace docjson
