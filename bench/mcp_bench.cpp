// The MCP server as clients drive it: the built tessary-cli over pipes, one
// request at a time, headless and connected to a control server that answers
// from an engine in this process.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "control/endpoint.h"
#include "control/server.h"
#include "engine/engine.h"
#include "mcp/headless_backend.h"
#include "mcp/tool_answers.h"
#include "mcp/tool_calls.h"

namespace {

using Json = nlohmann::json;

// Runs the command-line program's mcp mode as a child, with one pipe to its standard input and one
// from its standard output. Requests and replies are single lines exchanged in strict turn, so an
// object serves one caller at a time.
class McpProcess {
 public:
  explicit McpProcess(std::vector<std::string> args) {
    int to_child[2], from_child[2];
    if (::pipe(to_child) != 0 || ::pipe(from_child) != 0) throw std::runtime_error("pipe");
    pid_ = ::fork();
    // In the child, the pipe ends become descriptors 0 and 1, and standard error goes to /dev/null
    // to keep its messages out of the benchmark's report. The child must close its copy of the
    // writing end of its own input, or it would never see end of file when the parent closes in_.
    if (pid_ == 0) {
      ::dup2(to_child[0], 0);
      ::dup2(from_child[1], 1);
      int devnull = ::open("/dev/null", O_WRONLY);
      ::dup2(devnull, 2);
      ::close(to_child[1]);
      ::close(from_child[0]);
      std::vector<char*> argv{const_cast<char*>(TESSARY_CLI_PATH), const_cast<char*>("mcp")};
      // The pointers refer to the strings in args, which stay alive until execv replaces the
      // process.
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(TESSARY_CLI_PATH, argv.data());
      ::_exit(127);
    }
    ::close(to_child[0]);
    ::close(from_child[1]);
    in_ = to_child[1];
    out_ = from_child[0];
  }
  // Closing in_ comes before the wait because end of file on its input is what tells the child to
  // finish; waitpid blocks until it has exited and then reaps it.
  ~McpProcess() {
    ::close(in_);
    ::close(out_);
    ::waitpid(pid_, nullptr, 0);
  }

  // Sends the whole line, looping because a pipe may accept part of it, then reads until a newline
  // arrives. Bytes after that newline stay in pending_ for the next call: if one read brings
  // "A\nB", this returns "A" and keeps "B". A read of zero bytes means the child closed its
  // output, and throws rather than looping forever.
  std::string call(const std::string& line) {
    std::string text = line + "\n";
    for (size_t done = 0; done < text.size();) {
      ssize_t n = ::write(in_, text.data() + done, text.size() - done);
      if (n <= 0) throw std::runtime_error("write");
      done += static_cast<size_t>(n);
    }
    for (;;) {
      size_t nl = pending_.find('\n');
      if (nl != std::string::npos) {
        std::string reply = pending_.substr(0, nl);
        pending_.erase(0, nl + 1);
        return reply;
      }
      char buf[65536];
      ssize_t n = ::read(out_, buf, sizeof buf);
      if (n <= 0) throw std::runtime_error("server ended");
      pending_.append(buf, static_cast<size_t>(n));
    }
  }

 private:
  pid_t pid_ = -1;
  int in_ = -1, out_ = -1;
  std::string pending_;
};

// The id can be 1 every time because one request is outstanding at once and replies are not
// matched by id. dump() without indentation escapes newlines inside strings, so the request stays
// on the one line that call() needs.
std::string tool_call(const std::string& name, const Json& arguments) {
  return Json{{"jsonrpc", "2.0"},
              {"id", 1},
              {"method", "tools/call"},
              {"params", {{"name", name}, {"arguments", arguments}}}}
      .dump();
}

// Searches the raw text instead of parsing it, which keeps the cost small inside timed loops. A
// protocol error carries no such field and so fails too; the message is cut to 200 characters.
void check(const std::string& reply, benchmark::State& state) {
  if (reply.find("\"isError\":false") == std::string::npos) state.SkipWithError(reply.substr(0, 200).c_str());
}

void BM_GetCellHeadless(benchmark::State& state) {
  McpProcess mcp({"--sample", "sales"});
  const std::string request = tool_call("get_cell", {{"cell", "B2"}});
  // One checked call before the loop proves that the request works, so the timed calls measure the
  // round trip without the check.
  check(mcp.call(request), state);
  for (auto _ : state) benchmark::DoNotOptimize(mcp.call(request));
  state.SetItemsProcessed(state.iterations());
}
// The work happens in another process, whose processor time is not counted here, so real time is
// what gets measured.
BENCHMARK(BM_GetCellHeadless)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ReadRange100kCells(benchmark::State& state) {
  McpProcess mcp({});
  Json rows = Json::array();
  for (int r = 0; r < 10000; ++r) {
    Json row = Json::array();
    for (int c = 0; c < 10; ++c) row.push_back(r * 10 + c);
    rows.push_back(std::move(row));
  }
  check(mcp.call(tool_call("write_range", {{"range", "A1"}, {"values", rows}})), state);
  const std::string request = tool_call("read_range", {{"range", "A1:J10000"}});
  for (auto _ : state) check(mcp.call(request), state);
}
BENCHMARK(BM_ReadRange100kCells)->Unit(benchmark::kMillisecond)->UseRealTime();

// 1,000,000 cells read whole: the answers come in parts of at most 1 MB, each
// naming the rest, until none does.
void BM_ReadMillionCellsInParts(benchmark::State& state) {
  McpProcess mcp({});
  check(mcp.call(tool_call("execute_command",
                           {{"command", "range.fill"},
                            {"params", {{"range", "A1:J100000"}, {"input", "=ROW()*10+COLUMN()"}}}})),
        state);
  size_t parts = 0;
  for (auto _ : state) {
    Json arguments = {{"range", "A1:J100000"}};
    for (;;) {
      const Json reply = Json::parse(mcp.call(tool_call("read_range", arguments)));
      // The tool's answer is JSON text inside the JSON reply, hence the second parse; both parses
      // are part of the measured time.
      const Json answer = Json::parse(reply["result"]["content"][0]["text"].get<std::string>());
      ++parts;
      if (!answer.contains("next")) break;
      arguments = answer["next"];
    }
  }
  // Parts add up over all iterations and the counter divides them again: 3 iterations of 40 parts
  // count 120 and report 40.
  state.counters["parts"] = benchmark::Counter(double(parts), benchmark::Counter::kAvgIterations);
  state.SetItemsProcessed(state.iterations() * 1'000'000);
}
BENCHMARK(BM_ReadMillionCellsInParts)->Unit(benchmark::kMillisecond)->UseRealTime();

// Paging a read of 1,000,000 formula cells in one process, side by side with
// how pages were cut before: the rest of the range read for every page and
// then cut to what fits (BM_PagedReadWholeRestEachPage), against read_range
// as it is, which reads only about one page (BM_PagedReadRange); values, and
// formula texts (formulas:1). The block is named by its corners (whole:0),
// by no range (whole:1) or by whole columns (whole:2); those two once read
// the whole used range for their first page (BM_PagedReadFirstPageWhole).
mcp::HeadlessBackend million_formulas() {
  engine::Engine engine = engine::engine_new();
  engine::create_blank_document(engine);
  mcp::HeadlessBackend backend(std::move(engine));
  (void)mcp::run_engine_command(backend, "range.fill",
                                Json{{"range", "A1:J100000"}, {"input", "=ROW()*10+COLUMN()"}});
  return backend;
}

// Calls read_page until an answer has no "next". The "next" object replaces the arguments whole,
// so it must carry everything the following page needs, the formulas flag included. A failed page
// comes back as null, which ends the pass. Building the workbook is outside the timed loop.
template <typename ReadPage>
void read_all_pages(benchmark::State& state, ReadPage read_page) {
  mcp::HeadlessBackend backend = million_formulas();
  size_t parts = 0;
  for (auto _ : state) {
    // The block by its corners, by no range (the used range) or by whole columns.
    Json arguments = Json::object();
    if (state.range(1) == 0) arguments["range"] = "A1:J100000";
    if (state.range(1) == 2) arguments["range"] = "A:J";
    if (state.range(0) != 0) arguments["formulas"] = true;
    for (;;) {
      Json answer = read_page(backend, arguments);
      ++parts;
      if (!answer.is_object() || !answer.contains("next")) break;
      arguments = std::move(answer["next"]);
    }
  }
  state.counters["parts"] = benchmark::Counter(double(parts), benchmark::Counter::kAvgIterations);
  state.SetItemsProcessed(state.iterations() * 1'000'000);
}

// Reads everything the arguments name and then cuts it to one page. Over ten equal pages that
// reads 10 + 9 + ... + 1 = 55 pages' worth of cells. Null is returned when the answer can't be
// cut.
Json page_of_whole_read(benchmark::State& state, mcp::HeadlessBackend& backend, const Json& arguments) {
  auto read = backend.request("sheet.read", arguments);
  if (!read) state.SkipWithError(read.error().c_str());
  auto fitted = mcp::fit_read_answer(read ? std::move(*read) : Json(), arguments);
  return fitted ? std::move(*fitted) : Json();
}

// The tool answers in text, which is parsed back so that the caller can find "next"; that parse is
// timed as well.
Json page_of_read_range(benchmark::State& state, mcp::HeadlessBackend& backend, const Json& arguments) {
  mcp::ToolResult result = mcp::call_tool(backend, "read_range", arguments);
  if (result.is_error) state.SkipWithError(result.text.substr(0, 200).c_str());
  return result.is_error ? Json() : Json::parse(result.text);
}

void BM_PagedReadWholeRestEachPage(benchmark::State& state) {
  read_all_pages(state, [&](mcp::HeadlessBackend& backend, const Json& arguments) {
    return page_of_whole_read(state, backend, arguments);
  });
}
BENCHMARK(BM_PagedReadWholeRestEachPage)
    ->ArgNames({"formulas", "whole"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_PagedReadRange(benchmark::State& state) {
  read_all_pages(state, [&](mcp::HeadlessBackend& backend, const Json& arguments) {
    return page_of_read_range(state, backend, arguments);
  });
}
BENCHMARK(BM_PagedReadRange)
    ->ArgNames({"formulas", "whole"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({1, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_PagedReadFirstPageWhole(benchmark::State& state) {
  read_all_pages(state, [&](mcp::HeadlessBackend& backend, const Json& arguments) {
    // The test for a missing range must come first: arguments is const, and looking up an absent
    // key in a const object is undefined in nlohmann::json. Continuations that name another range
    // go to read_range.
    const bool first = !arguments.contains("range") || arguments["range"] == "A:J";
    return first ? page_of_whole_read(state, backend, arguments) : page_of_read_range(state, backend, arguments);
  });
}
BENCHMARK(BM_PagedReadFirstPageWhole)
    ->ArgNames({"formulas", "whole"})
    ->Args({1, 1})
    ->Args({1, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The first page alone of the same block: cut from a read of the whole block
// (how:0, as pages were cut before), read by read_range (how:1), and the
// rows that page holds asked for as a range of their own (how:2), which is
// what the first page should cost.
void BM_PagedReadFirstPage(benchmark::State& state) {
  mcp::HeadlessBackend backend = million_formulas();
  Json arguments = {{"range", "A1:J100000"}};
  if (state.range(0) != 0) arguments["formulas"] = true;
  // An untimed read finds how many rows the first page holds. If it holds 2,500, same_rows asks
  // for "A1:J2500", the same cells without the search for where to cut.
  const Json first = page_of_read_range(state, backend, arguments);
  const size_t rows = first.is_object() ? first["values"].size() : 0;
  Json same_rows = arguments;
  same_rows["range"] = "A1:J" + std::to_string(rows);
  for (auto _ : state) {
    if (state.range(1) == 0) benchmark::DoNotOptimize(page_of_whole_read(state, backend, arguments));
    if (state.range(1) == 1) benchmark::DoNotOptimize(page_of_read_range(state, backend, arguments));
    if (state.range(1) == 2) benchmark::DoNotOptimize(page_of_read_range(state, backend, same_rows));
  }
  state.counters["rows"] = double(rows);
}
BENCHMARK(BM_PagedReadFirstPage)
    ->ArgNames({"formulas", "how"})
    ->ArgsProduct({{0, 1}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A control server whose interface thread answers from a headless engine.
class InProcessApp {
 public:
  InProcessApp() {
    // The process id in the folder's name keeps simultaneous runs apart; the destructor deletes
    // the folder.
    folder_ = std::filesystem::temp_directory_path() / ("mcp_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    ::setenv("APPDATA", folder_.c_str(), 1);
    control::DiscoveryConfig config;
    auto endpoint = control::open_control_endpoint(config, std::nullopt);
    if (!endpoint) throw std::runtime_error(endpoint.error());
    port_ = endpoint->port;
    discovery_.emplace(std::move(*endpoint->discovery));
    control::ControlServerOptions options;
    options.token = endpoint->token;
    options.wake = [this] {
      std::lock_guard lock(mutex_);
      // The flag remembers a wake that comes while the serving thread is busy, when the
      // notification alone would be lost.
      woken_ = true;
      wake_.notify_one();
    };
    auto receiver = control::start_control_listener(std::move(endpoint->listener), options);
    if (!receiver) throw std::runtime_error(receiver.error());
    receiver_.emplace(std::move(*receiver));
    // Started last, because serve() uses receiver_ without a lock and needs it filled.
    thread_ = std::thread([this] { serve(); });
  }
  ~InProcessApp() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
      wake_.notify_one();
    }
    // The thread is joined before the discovery file and the folder go, so no request is being
    // answered while they are removed.
    thread_.join();
    discovery_.reset();
    std::filesystem::remove_all(folder_);
  }
  uint16_t port() const { return port_; }

 private:
  // The engine is created and used on this thread alone. Several wakes may merge into one, so each
  // round empties the queue before waiting. A request arriving between the last try_receive and
  // the wait has set woken_, and the wait returns at once. Stopping is looked at after the queue
  // is drained.
  void serve() {
    engine::Engine engine = engine::engine_new();
    engine::create_blank_document(engine);
    mcp::HeadlessBackend backend(std::move(engine));
    for (;;) {
      while (auto request = receiver_->try_receive()) {
        auto result = backend.request(request->method, *request->params);
        request->reply.send(result ? Json{{"ok", true}, {"result", *result}}
                                   : Json{{"ok", false}, {"error", result.error()}});
      }
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return woken_ || stop_; });
      if (stop_) return;
      woken_ = false;
    }
  }

  std::filesystem::path folder_;
  uint16_t port_ = 0;
  std::optional<control::DiscoveryFile> discovery_;
  std::optional<control::ControlRequestReceiver> receiver_;
  std::mutex mutex_;
  std::condition_variable wake_;
  // Both flags are guarded by mutex_.
  bool woken_ = false, stop_ = false;
  std::thread thread_;
};

void BM_GetCellConnected(benchmark::State& state) {
  // Declared before the child so that the port exists when it starts, and destroyed after it, so
  // the child has exited before the server stops.
  InProcessApp app;
  McpProcess mcp({"--connect", std::to_string(app.port())});
  const std::string request = tool_call("get_cell", {{"cell", "A1"}});
  check(mcp.call(request), state);
  for (auto _ : state) benchmark::DoNotOptimize(mcp.call(request));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetCellConnected)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
