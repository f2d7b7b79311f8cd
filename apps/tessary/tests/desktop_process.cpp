/*
 * Starts Xvfb and the desktop program as child processes and exchanges JSON lines with the program
 * over a loopback TCP connection. A display and a home come first: DesktopProcess builds the
 * child's environment from both and keeps a reference to the home, which must outlive it. connect
 * finds the port and token in the discovery file and checks the window's proof, and only then can
 * call send requests. Received bytes gather in one buffer, which next_line cuts into answers. Once
 * the child is reaped its status is stored, so its pid is not waited for or signalled again.
 */
#include "desktop_process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "control/proof.h"

extern char** environ;

namespace tessary::testing {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// A file that cannot be opened reads as an empty string, which lets connect poll for a discovery
// file that does not exist yet.
std::string read_text(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Looks in fixed folders and not in PATH, and returns the full path, which spawn needs because
// execve does no search.
std::optional<std::string> find_program(const std::string& name) {
  for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
    std::string path = std::string(dir) + "/" + name;
    if (::access(path.c_str(), X_OK) == 0) return path;
  }
  return std::nullopt;
}

// The child ends with the test process: a test that crashes must not leave
// a display or a window behind, holding the default port for the tests after.
pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, int out_fd, int err_fd,
            int keep_fd = -1) {
  // Both arrays are built before the fork, since allocating in the child of a threaded process
  // could wait for a lock that no thread is left to release. The pointers borrow the strings of
  // args and env.
  std::vector<char*> argv, envp;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  // Taken before the fork for the child to compare with getppid. If the test process dies before
  // prctl takes effect, no death signal will come, and the mismatch ends the child with 127
  // instead.
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  // Only calls that are safe after fork in a threaded process from here on.
  if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent) ::_exit(127);
  const int in = ::open("/dev/null", O_RDONLY);
  if (in < 0 || ::dup2(in, 0) < 0) ::_exit(127);
  // When the parent had descriptor 0 closed, open returns 0 itself, and closing it would leave the
  // child without standard input.
  if (in != 0) ::close(in);
  // A negative descriptor leaves the inherited stream in place. The duplicates lose close-on-exec,
  // so callers can pass descriptors opened with O_CLOEXEC.
  if (out_fd >= 0 && ::dup2(out_fd, 1) < 0) ::_exit(127);
  if (err_fd >= 0 && ::dup2(err_fd, 2) < 0) ::_exit(127);
  if (keep_fd >= 0) {
    const int flags = ::fcntl(keep_fd, F_GETFD);
    if (flags < 0 || ::fcntl(keep_fd, F_SETFD, flags & ~FD_CLOEXEC) < 0) ::_exit(127);
  }
  ::execve(args[0].c_str(), argv.data(), envp.data());
  ::_exit(127);
}

}  // namespace

// Xvfb picks a free display number and writes it to the -displayfd pipe once it is ready for
// clients, so no fixed number can clash. Reading "99" and a newline gives the display ":99".
std::optional<XvfbDisplay> XvfbDisplay::start() {
  auto xvfb = find_program("Xvfb");
  if (!xvfb) return std::nullopt;
  int fds[2];
  if (::pipe(fds) != 0) return std::nullopt;  // the write end must survive exec
  ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
  int devnull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  pid_t pid = spawn({*xvfb, "-displayfd", std::to_string(fds[1]), "-screen", "0", "1920x1080x24", "-nolisten",
                     "tcp", "-noreset"},
                    env, devnull, devnull, fds[1]);
  ::close(fds[1]);
  ::close(devnull);
  // The parent's write end is closed by now, so a server that exits early shows up as end of file
  // and does not hold the poll below for its full ten seconds.
  if (pid < 0) {
    ::close(fds[0]);
    return std::nullopt;
  }
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  while (::poll(&p, 1, 10000) > 0) {
    char c;
    if (::read(fds[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  ::close(fds[0]);
  // No XvfbDisplay exists yet to clean up, so a server that named no display is killed and reaped
  // here.
  if (number.empty()) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return std::nullopt;
  }
  return XvfbDisplay(pid, ":" + number);
}

XvfbDisplay::~XvfbDisplay() {
  // A moved-from object holds -1 and must stop here: kill with pid -1 would signal every process
  // the user may signal.
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  ::waitpid(pid_, nullptr, 0);
}

DesktopHome::DesktopHome() {
  char pattern[] = "/tmp/tessary-home-XXXXXX";
  root_ = ::mkdtemp(pattern);
  for (const char* sub : {"config", "state", "data", "run"}) fs::create_directories(root_ / sub);
  // The runtime folder is meant to be private to its user, and the umask alone would usually leave
  // it readable by others.
  fs::permissions(root_ / "run", fs::perms::owner_all, fs::perm_options::replace);
  // Xvfb has no window manager to restore a maximized window.
  fs::create_directories(root_ / "config" / "Ombrath" / "varnell");
  std::ofstream(root_ / "config" / "Ombrath" / "varnell" / "window.json") << R"({"maximized":false})";
}

DesktopHome::~DesktopHome() {
  // With an error code remove_all reports a failure without throwing, as a destructor must not
  // throw.
  std::error_code ec;
  fs::remove_all(root_, ec);
}

std::filesystem::path DesktopHome::screenshot_path(const std::string& name) const {
  if (const char* dir = std::getenv("VARNELL_KEEP_SCREENSHOTS")) return std::filesystem::path(dir) / name;
  return root_ / name;
}

std::map<std::string, std::string> DesktopHome::environment(const std::string& display) const {
  std::map<std::string, std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string entry(*e);
    // Splits at the first equals sign, so a value may contain more of them: "A=b=c" becomes A with
    // the value "b=c".
    size_t eq = entry.find('=');
    if (eq != std::string::npos) env[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  for (const char* name :
       {"APPDATA", "LOCALAPPDATA", "TESSARY_CONTROL_PORT", "TESSARY_NO_PREFS", "WAYLAND_DISPLAY"})
    env.erase(name);
  env["HOME"] = root_.string();
  env["XDG_CONFIG_HOME"] = (root_ / "config").string();
  env["XDG_STATE_HOME"] = (root_ / "state").string();
  env["XDG_DATA_HOME"] = (root_ / "data").string();
  env["XDG_RUNTIME_DIR"] = (root_ / "run").string();
  env["DISPLAY"] = display;
  // The programs of the tests run side by side: a software rasteriser that
  // spread each frame over a thread per core would have every frame wait
  // for threads the other programs hold, and frames would come seconds late.
  env["LP_NUM_THREADS"] = "2";
  // The window system's libraries (D-Bus, the GL driver) keep allocations
  // until exit: under the sanitizers the program's leak report would name
  // theirs and fail its exit status. The libraries' own tests check ours.
  std::string& asan = env["ASAN_OPTIONS"];
  // Options are separated by colons, so those already set are kept: "a=1" becomes
  // "a=1:detect_leaks=0".
  asan += asan.empty() ? "detect_leaks=0" : ":detect_leaks=0";
  return env;
}

DesktopProcess::DesktopProcess(const DesktopHome& home, const std::string& display,
                               const std::vector<std::string>& args,
                               const std::map<std::string, std::string>& extra)
    : home_(home) {
  std::map<std::string, std::string> env = home.environment(display);
  // Applied last, so a test can put back a variable that environment removes, such as
  // TESSARY_NO_PREFS.
  for (const auto& [k, v] : extra) env[k] = v;
  std::vector<std::string> envp;
  for (const auto& [k, v] : env) envp.push_back(k + "=" + v);
  std::vector<std::string> argv = {TESSARY_PATH};
  argv.insert(argv.end(), args.begin(), args.end());
  // Shared by all instances, so two programs in one home write to separate files.
  static int counter = 0;
  stderr_path_ = home.root() / ("stderr." + std::to_string(++counter));
  int err = ::open(stderr_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  // Standard output goes to the same file, so stderr_text returns both streams.
  pid_ = spawn(argv, envp, err, err);
  ::close(err);
}

DesktopProcess::~DesktopProcess() {
  if (socket_ >= 0) ::close(socket_);
  // A child that running has reaped is left alone, because its pid may by now belong to another
  // process.
  if (pid_ > 0 && !status_) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
}

bool DesktopProcess::running() {
  // The stored status has to answer from the second time on: waitpid would fail for a reaped
  // child, and the code below would take that for still running.
  if (status_) return false;
  int status = 0;
  if (::waitpid(pid_, &status, WNOHANG) == pid_) {
    // A death by signal becomes 128 plus the signal number, as in a shell: SIGTERM, 15, gives 143.
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return false;
  }
  return true;
}

bool DesktopProcess::connect(std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline && running()) {
    std::string text = read_text(home_.discovery_file());
    // Parsing without exceptions turns a missing or half-written file into a discarded value,
    // which is no object, and the loop tries again.
    auto doc = nlohmann::json::parse(text, nullptr, false);
    // Windows that share a home share this file, so it may name another process; the pid shows
    // whose port and token these are.
    if (doc.is_object() && doc.value("pid", 0) == pid_) {
      port_ = doc.value("port", 0);
      token_ = doc.value("token", "");
      socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_in addr{};
      addr.sin_family = AF_INET;
      addr.sin_port = htons(port_);
      addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      if (::connect(socket_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        int one = 1;
        ::setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        if (prove_window()) return true;
      }
      ::close(socket_);
      // Keeps the destructor from closing this descriptor number again after it may have been
      // reused.
      socket_ = -1;
    }
    std::this_thread::sleep_for(1ms);
  }
  return false;
}

// The window's clients send nothing before the window has answered their
// challenge under the token; the answer to its challenge goes with the
// first request.
bool DesktopProcess::prove_window() {
  const std::string challenge = control::make_challenge();
  const std::string hello = nlohmann::json{{"challenge", challenge}}.dump() + "\n";
  // Without MSG_NOSIGNAL a connection closed by the window would raise SIGPIPE and end the test
  // process.
  if (::send(socket_, hello.data(), hello.size(), MSG_NOSIGNAL) != ssize_t(hello.size())) return false;
  const nlohmann::json answer = next_line();
  // A lost connection gives a discarded value and fails the first check. The string checks come
  // before get, which throws on another type.
  if (!answer.is_object() || !answer.contains("proof") || !answer.contains("challenge") ||
      !answer["proof"].is_string() || !answer["challenge"].is_string() ||
      !control::is_channel_proof(answer["proof"].get<std::string>(), token_, control::ProofRole::Server,
                                 challenge))
    return false;
  proof_line_ = nlohmann::json{{"proof", control::channel_proof(token_, control::ProofRole::Client,
                                                                answer["challenge"].get<std::string>())}}
                    .dump() +
                "\n";
  return true;
}

// One recv may bring part of a line or several lines. What follows the first newline stays in
// buffer_ for the next call.
nlohmann::json DesktopProcess::next_line() {
  while (true) {
    size_t nl = buffer_.find('\n');
    if (nl != std::string::npos) {
      std::string answer = buffer_.substr(0, nl);
      buffer_.erase(0, nl + 1);
      return nlohmann::json::parse(answer, nullptr, false);
    }
    char chunk[65536];
    ssize_t n = ::recv(socket_, chunk, sizeof chunk, 0);
    if (n <= 0) return nlohmann::json::value_t::discarded;
    buffer_.append(chunk, size_t(n));
  }
}

nlohmann::json DesktopProcess::call(const std::string& method, const nlohmann::json& params) {
  nlohmann::json request = {{"id", next_id_++}, {"method", method}, {"params", params}};
  // Only the first request carries the proof line in front. Answers are matched by order alone, so
  // each one is read before the next request goes out.
  std::string line = proof_line_ + request.dump() + "\n";
  proof_line_.clear();
  if (::send(socket_, line.data(), line.size(), MSG_NOSIGNAL) != ssize_t(line.size()))
    return nlohmann::json::value_t::discarded;
  return next_line();
}

int DesktopProcess::wait_exit(std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (running()) {
    if (std::chrono::steady_clock::now() >= deadline) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
      // Marks the child as reaped, so that running reports false and the destructor sends no
      // signal.
      status_ = -1;
      return -1;
    }
    std::this_thread::sleep_for(10ms);
  }
  return *status_;
}

std::string DesktopProcess::stderr_text() const { return read_text(stderr_path_); }

nlohmann::json poll_until(DesktopProcess& app, const std::string& method, const nlohmann::json& params,
                          const std::function<bool(const nlohmann::json&)>& done) {
  nlohmann::json answer;
  // The pauses add up to 250 × 20 ms = 5 s. Running out is not reported, so the caller has to
  // check the returned answer itself.
  for (int i = 0; i < 250; ++i) {
    answer = app.call(method, params);
    if (done(answer)) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return answer;
}

nlohmann::json first_run(const nlohmann::json& texts, std::string_view text) {
  for (const nlohmann::json& run : texts)
    if (run["text"] == text) return run;
  return nlohmann::json();
}

// Searches the serialized text, so member names match too, and a quote inside a string appears
// there with its backslash.
bool has_text(const nlohmann::json& answer, std::string_view text) {
  return answer.dump().find(text) != std::string::npos;
}

std::string output_on_display(const std::string& display, const std::string& command) {
  // In a pipeline the DISPLAY prefix reaches only the first command.
  std::string full = "DISPLAY=" + display + " " + command + " 2>/dev/null";
  FILE* pipe = popen(full.c_str(), "r");
  if (!pipe) return {};
  std::string out;
  char buffer[256];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  return pclose(pipe) == 0 ? out : std::string();
}

nlohmann::json result_until(DesktopProcess& app, const std::string& method, const nlohmann::json& params,
                            const std::function<bool(const nlohmann::json&)>& done) {
  // An answer without a result, such as a refusal, counts as not done yet.
  return poll_until(app, method, params, [&](const nlohmann::json& a) {
    return a.contains("result") && done(a["result"]);
  })["result"];
}

std::string cli_output_in_home(const DesktopHome& home, const std::string& display, const std::string& args,
                               const std::string& input, int& status, const std::filesystem::path& folder) {
  // Paths are put in single quotes and must not contain one, while args stays unquoted for the
  // shell to split.
  std::string command = folder.empty() ? "env" : "cd '" + folder.string() + "' && env";
  for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"})
    command += std::string(" ") + name + "='" + home.environment(display).at(name) + "'";
  const std::filesystem::path in = home.root() / "cli-input.jsonl";
  // The temporary stream closes at the end of this statement, so the input is complete before the
  // shell opens the file.
  std::ofstream(in, std::ios::binary) << input;
  command += std::string(" '") + TESSARY_CLI_PATH + "' " + args + " <'" + in.string() + "' 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {};
  std::string out;
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  int raw = pclose(pipe);
  status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return out;
}

}  // namespace tessary::testing
