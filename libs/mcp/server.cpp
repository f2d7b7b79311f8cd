/*
 * Answers JSON-RPC messages that arrive one per line. serve_stdio cuts the input into lines,
 * handle_line parses a line into one message or a batch, handle_message checks the shape of each
 * message, and dispatch_method picks the handler. Tool calls and resource reads go on to the
 * backend, and the lists are answered from here. Handlers return a result or an RpcError and never
 * see the request's id, which handle_message adds. Each line is answered and flushed before the
 * next is handled, and dispatch_method does not check that initialize came first.
 */
#include "mcp/server.h"

#include <fmt/format.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "control/request_json.h"
#include "control/utf8_line.h"
#include "core/quoted_argument.h"
#include "mcp/tool_answers.h"
#include "mcp/tool_calls.h"
#include "mcp/tool_catalogue.h"

namespace mcp {
namespace {

using Json = nlohmann::json;

constexpr std::string_view kGuidance =
    "Varnell is a spreadsheet app. Cells use A1 notation (\"B2\", \"A1:D10\", \"Sheet2!A1:B3\"). Every "
    "action is a "
    "command: find ids and parameters with list_commands and run any of them with execute_command. "
    "Convenience "
    "tools cover the common flow: write_range / set_cell to enter values and formulas (strings starting with "
    "= are "
    "formulas), read_range / get_cell to read computed values back, format_range, create_table, "
    "insert_chart, "
    "sort_range, filter, evaluate_formula (try a formula without changing the sheet), undo / redo, "
    "open_workbook / "
    "save_workbook. inspect_workbook summarizes sheets, used ranges, tables, charts and names. "
    "list_functions lists "
    "the worksheet functions.";

// The first entry is the answer to a client that asks for a version not listed here, so the
// preferred one stays in front.
constexpr std::string_view kVersions[] = {"2025-06-18", "2025-03-26", "2024-11-05"};

// Length of the Unicode white space character starting at `at`, or 0.
size_t white_space_at(std::string_view s, size_t at) {
  unsigned char c = static_cast<unsigned char>(s[at]);
  if (c == ' ' || (c >= 0x09 && c <= 0x0D)) return 1;
  auto rest = s.substr(at);
  if (rest.starts_with("\xC2\x85") || rest.starts_with("\xC2\xA0")) return 2;
  if (rest.starts_with("\xE1\x9A\x80") || rest.starts_with("\xE2\x80\xAF") ||
      rest.starts_with("\xE2\x81\x9F") || rest.starts_with("\xE3\x80\x80") ||
      rest.starts_with("\xE2\x80\xA8") || rest.starts_with("\xE2\x80\xA9"))
    return 3;
  // Third bytes 0x80 to 0x8A are U+2000 to U+200A. U+200B, the next one, is not white space in
  // Unicode and is kept.
  if (rest.size() >= 3 && rest[0] == '\xE2' && rest[1] == '\x80' &&
      static_cast<unsigned char>(rest[2]) >= 0x80 && static_cast<unsigned char>(rest[2]) <= 0x8A)
    return 3;
  return 0;
}

// Works on whole characters from both ends. For text ending in the bytes C2 A0, the last byte is a
// continuation byte, so `start` steps back to C2, finds a length of 2 that reaches `end` exactly,
// and cuts both.
std::string_view trim_white_space(std::string_view s) {
  size_t begin = 0;
  while (begin < s.size()) {
    size_t n = white_space_at(s, begin);
    if (n == 0) break;
    begin += n;
  }
  size_t end = s.size();
  while (end > begin) {
    // Step back to the start of the last character, then test it.
    size_t start = end - 1;
    while (start > begin && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
    size_t n = white_space_at(s, start);
    // The length must reach `end` exactly. With a space followed by a stray 0x80, `start` lands on
    // the space, but 1 byte does not reach `end`, so the stray byte stays for the parser to judge.
    if (n == 0 || start + n != end) break;
    end = start;
  }
  return s.substr(begin, end - begin);
}

Json resource(std::string_view uri, std::string_view name, std::string_view title,
              std::string_view description) {
  return {{"uri", uri},
          {"name", name},
          {"title", title},
          {"description", description},
          {"mimeType", "application/json"}};
}

Json resource_list() {
  return Json::array(
      {resource(
           "tessary://workbook", "workbook", "Active workbook",
           "Sheets, used ranges, tables, charts, names, selection and undo history of the active workbook "
           "(document.inspect)"),
       resource("tessary://commands", "commands", "Commands",
                "Every command: id, label, ribbon path, shortcut, params, enabled (engine.commands)"),
       resource("tessary://functions", "functions", "Worksheet functions",
                "Every worksheet function: name, category, signature, description (formulas.functions)")});
}

// Echoes the client's version when it is listed. The backend's description goes into the
// instructions, so a client that starts before any window is running reads there how to start one.
Json initialize_result(const Backend& backend, const Json& params) {
  std::string_view version = kVersions[0];
  if (params.is_object()) {
    auto asked = params.find("protocolVersion");
    if (asked != params.end() && asked->is_string())
      for (std::string_view v : kVersions)
        if (asked->get_ref<const std::string&>() == v) version = v;
  }
  return {{"protocolVersion", version},
          {"capabilities",
           {{"tools", {{"listChanged", false}}},
            {"resources", {{"listChanged", false}, {"subscribe", false}}},
            {"prompts", {{"listChanged", false}}}}},
          {"serverInfo", {{"name", "tessary"}, {"title", "Varnell"}, {"version", "1.6.19"}}},
          {"instructions", fmt::format("{} Backend: {}.", kGuidance, backend.description())}};
}

// A malformed call, an unknown tool or bad arguments end in an RpcError with code -32602. Once
// call_tool has run, its outcome is part of a normal result.
std::variant<Json, RpcError> tools_call(Backend& backend, const Json& params) {
  auto name = params.is_object() ? params.find("name") : params.end();
  if (!params.is_object() || name == params.end() || !name->is_string())
    return RpcError{-32602, "missing tool `name`"};
  // Static, because `arguments` points either here or into `params`, and both must outlast the
  // call below.
  static const Json kNoArguments = Json::object();
  const std::string& tool = name->get_ref<const std::string&>();
  const Json* arguments = &kNoArguments;
  if (auto given = params.find("arguments"); given != params.end() && !given->is_null()) {
    // A tool that does not exist is named as such, whatever came with it.
    if (!given->is_object()) {
      // The result is dereferenced without a test, so validate_tool_arguments must have a fault
      // for each tool that is not in the catalogue.
      if (!tool_in_catalogue(tool)) return RpcError{-32602, *validate_tool_arguments(tool, *given)};
      return RpcError{-32602, "tool `arguments` must be an object"};
    }
    arguments = &*given;
  }
  if (auto fault = validate_tool_arguments(tool, *arguments)) return RpcError{-32602, std::move(*fault)};
  return call_tool_result_json(call_tool(backend, tool, *arguments));
}

std::variant<Json, RpcError> resources_read(Backend& backend, const Json& params) {
  auto uri_member = params.is_object() ? params.find("uri") : params.end();
  if (!params.is_object() || uri_member == params.end() || !uri_member->is_string())
    return RpcError{-32602, "missing `uri`"};
  const std::string& uri = uri_member->get_ref<const std::string&>();
  // The Result has to start as something; each branch that goes on replaces this failure, and an
  // unknown uri returns before it is read.
  core::Result<Json> read = core::fail("");
  if (uri == "tessary://workbook")
    read = backend.request("document.inspect", Json::object());
  else if (uri == "tessary://commands")
    read = backend.request("engine.commands", Json::object());
  else if (uri == "tessary://functions")
    read = backend.request("engine.execute",
                           Json{{"command", "formulas.functions"}, {"params", Json::object()}});
  else
    return RpcError{-32002, "resource not found: " + core::quoted_argument(uri)};
  if (!read) return RpcError{-32603, read.error()};
  // Held to the bound of a tool answer, for the same clients; indentation
  // takes up to about as much again as the compact text it is measured by.
  if (uri == "tessary://workbook") read = fit_inspect_answer(std::move(*read), kMaxToolAnswerBytes / 2);
  // With the `replace` handler, bytes that are not valid UTF-8 become U+FFFD; by default dump
  // would throw on them.
  std::string text = read->dump(2, ' ', false, Json::error_handler_t::replace);
  // Measured on the indented text, as this is what the client receives. The command and function
  // lists are not shortened beforehand, so this is their only bound here.
  if (text.size() > kMaxToolAnswerBytes)
    return RpcError{-32603,
                    fmt::format("{}: {}", uri, oversized_answer_text("inspect_workbook", text.size()))};
  return Json{{"contents",
               Json::array({{{"uri", uri}, {"mimeType", "application/json"}, {"text", std::move(text)}}})}};
}

// Compact output has no line breaks, and JSON escapes those inside strings, so a reply always fits
// on the one line that serve_stdio writes.
std::string write_reply(const Json& reply) {
  return reply.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

Json error_response(Json id, int code, std::string_view message) {
  return {{"jsonrpc", "2.0"},
          {"id", std::move(id)},
          {"error", {{"code", code}, {"message", core::quoted_argument(message, kMaxErrorChars)}}}};
}

Json success_response(Json id, Json result) {
  return {{"jsonrpc", "2.0"}, {"id", std::move(id)}, {"result", std::move(result)}};
}

std::variant<Json, RpcError> dispatch_method(Backend& backend, std::string_view method, const Json& params) {
  if (method == "initialize") return initialize_result(backend, params);
  // logging/setLevel is accepted so that a client setting it gets no error, but the level has no
  // effect.
  if (method == "ping" || method == "logging/setLevel") return Json::object();
  if (method == "tools/list") return Json{{"tools", tool_catalogue()}};
  if (method == "tools/call") return tools_call(backend, params);
  if (method == "resources/list") return Json{{"resources", resource_list()}};
  // Templates, prompts and completions get empty answers rather than -32601, so a client that asks
  // for them can carry on.
  if (method == "resources/templates/list") return Json{{"resourceTemplates", Json::array()}};
  if (method == "resources/read") return resources_read(backend, params);
  if (method == "prompts/list") return Json{{"prompts", Json::array()}};
  if (method == "prompts/get") return RpcError{-32602, "no prompts are defined"};
  if (method == "completion/complete")
    return Json{{"completion", {{"values", Json::array()}, {"hasMore", false}}}};
  return RpcError{-32601, fmt::format("method not found: {}", core::quoted_argument(method))};
}

// Returns nothing when no reply may be sent. A fault in the message itself is answered with a null
// id when its own id is missing or of a wrong type, and with the request's id when only `params`
// is wrong.
std::optional<Json> handle_message(McpServer& server, const Json& message) {
  if (!message.is_object()) return error_response(nullptr, -32600, "message must be an object");
  auto id = message.find("id");
  auto method = message.find("method");
  if (method != message.end() && method->is_string()) {
    // The method is not dispatched either: a tools/call without an id runs nothing.
    if (id == message.end()) return std::nullopt;  // a notification
    // A null id ends up here too, as it is present but neither a number nor a string.
    if (!id->is_number() && !id->is_string())
      return error_response(nullptr, -32600, "`id` must be a string or number");
    static const Json kNoParams;
    auto params_member = message.find("params");
    const Json& params = params_member == message.end() ? kNoParams : *params_member;
    if (!params.is_null() && !params.is_object())
      return error_response(*id, -32602, "`params` must be an object");
    auto outcome = dispatch_method(server.backend(), method->get_ref<const std::string&>(), params);
    if (auto* error = std::get_if<RpcError>(&outcome))
      return error_response(*id, error->code, error->message);
    return success_response(*id, std::move(std::get<Json>(outcome)));
  }
  // This is a reply, not a request. Answering it with an error could set off an exchange of errors
  // between the two sides.
  if (message.contains("result") || message.contains("error")) return std::nullopt;
  return error_response(id == message.end() ? Json() : *id, -32600, "missing `method`");
}

std::optional<std::string> handle_line(McpServer& server, std::string_view line) {
  std::string_view text = trim_white_space(line);
  if (text.empty()) return std::nullopt;
  // The size is taken after trimming, so blanks around a message do not count.
  if (text.size() > kMaxMessageBytes)
    return write_reply(error_response(nullptr, -32600, "message too large (16 MB max)"));
  auto parsed = control::parse_request_json(text);
  if (!parsed) return write_reply(error_response(nullptr, -32700, "parse error: " + parsed.error()));
  const Json& value = *parsed;
  // Elements are handled in order and share one reply line. A batch of a notification, a ping with
  // id 1 and the number 5 gives an array of two: the result for id 1 and an error with a null id.
  // An array inside the batch is not opened; it counts as a message that is no object.
  if (value.is_array()) {
    if (value.empty()) return write_reply(error_response(nullptr, -32600, "empty batch"));
    Json replies = Json::array();
    for (const Json& element : value)
      if (auto reply = handle_message(server, element)) replies.push_back(std::move(*reply));
    // A batch of notifications gets no line at all, not an empty array.
    if (replies.empty()) return std::nullopt;
    return write_reply(replies);
  }
  auto reply = handle_message(server, value);
  if (!reply) return std::nullopt;
  return write_reply(*reply);
}

// Runs until the input ends, which is a success, or until a read or write fails. A bad message
// gets an error reply and the loop goes on. Memory per line is bounded: `line` holds at most
// kMaxMessageBytes + 1 bytes and the newline.
core::Result<void> serve_stdio(McpServer& server, int input_fd, std::FILE* output) {
  std::string line;
  line.reserve(4096);
  // `started` means a byte other than a leading blank was seen, `overflow` that the line is too
  // large, and `any_byte` that something came since the last newline. finish_line clears all three
  // together with `line`.
  bool started = false, overflow = false, any_byte = false;
  char buffer[65536];

  auto finish_line = [&]() -> core::Result<void> {
    std::optional<std::string> reply;
    // Tested before the UTF-8 check, because a line cut at the limit may end in the middle of a
    // character and would be reported as the wrong fault.
    if (overflow)
      reply = write_reply(error_response(nullptr, -32600, "message too large (16 MB max)"));
    else if (!control::is_valid_utf8(line))
      reply = write_reply(error_response(nullptr, -32700, "message is not valid UTF-8"));
    else
      reply = handle_line(server, line);
    line.clear();
    started = overflow = any_byte = false;
    if (!reply) return {};
    reply->push_back('\n');
    // Flushed for each reply: the client may wait for it before sending more, and a buffered reply
    // would leave both sides waiting.
    if (std::fwrite(reply->data(), 1, reply->size(), output) != reply->size() || std::fflush(output) != 0)
      return core::fail(fmt::format("cannot write to standard output: {}", std::strerror(errno)));
    return {};
  };

  for (;;) {
    ssize_t got = ::read(input_fd, buffer, sizeof buffer);
    if (got < 0) {
      // A signal interrupted the read before any data came, so it is simply tried again.
      if (errno == EINTR) continue;
      return core::fail(fmt::format("cannot read standard input: {}", std::strerror(errno)));
    }
    if (got == 0) {
      // The last line may lack its newline and is still answered. After a newline `any_byte` is
      // false, so input that ends with one adds no extra line.
      if (any_byte) return finish_line();
      return {};
    }
    std::string_view chunk(buffer, static_cast<size_t>(got));
    while (!chunk.empty()) {
      any_byte = true;
      size_t newline = chunk.find('\n');
      // Without a newline `find` gives npos, and `substr` then takes the whole chunk.
      std::string_view piece = chunk.substr(0, newline);
      // Leading ASCII blanks are never kept, so they cannot push a message
      // over the limit.
      if (!started) {
        size_t skip = 0;
        while (skip < piece.size() && (piece[skip] == ' ' || piece[skip] == '\t' || piece[skip] == '\r'))
          ++skip;
        piece.remove_prefix(skip);
        started = !piece.empty();
      }
      // Past the limit only trailing ASCII blanks may follow; anything else
      // makes the line too large, and nothing more of it is kept.
      size_t room = kMaxMessageBytes + 1 - std::min(line.size(), kMaxMessageBytes + 1);
      line.append(piece.substr(0, room));
      if (!overflow && piece.size() > room) {
        for (char c : piece.substr(room))
          if (c != ' ' && c != '\t' && c != '\r') {
            overflow = true;
            break;
          }
      }
      // The line goes on in the next read; `line` and the flags carry over.
      if (newline == std::string_view::npos) break;
      // Added after the limit was applied, so it takes no room from the message; handle_line trims
      // it off again.
      line.push_back('\n');
      if (auto written = finish_line(); !written) return written;
      chunk.remove_prefix(newline + 1);
    }
  }
}

}  // namespace mcp
