/*
 * Runs a real cupsd as a child process for tests that need a working spooler. start() writes the
 * configuration, launches the daemon and waits for its port to answer; after that, queues are
 * added through lpadmin and spooled documents can be read back from the folder. stop(), which the
 * destructor also calls, ends the process and deletes the folder, so job files must be read before
 * it.
 */
#pragma once

// A print scheduler of the test's own: cupsd with its configuration in a
// temporary folder, listening on a free port of 127.0.0.1, no browsing or
// sharing, raw queues that print to /dev/null while the scheduler keeps each
// job's file. Used by the spooler tests and by the desktop program's tests.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// POSIX leaves this declaration to the program; it is passed on so cupsd inherits the test's
// environment.
extern char** environ;

namespace spooler::testing {

inline int free_loopback_port() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port is still 0 here, which asks the system to pick an unused one; getsockname then reads
  // back its number.
  bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t length = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length);
  close(fd);
  return ntohs(addr.sin_port);
}

inline bool loopback_port_answers(int port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(uint16_t(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  close(fd);
  return ok;
}

class PrivateScheduler {
 public:
  PrivateScheduler() = default;
  // A copy would hold the same process id and folder, and both destructors would stop and delete
  // them.
  PrivateScheduler(const PrivateScheduler&) = delete;
  PrivateScheduler& operator=(const PrivateScheduler&) = delete;
  ~PrivateScheduler() { stop(); }

  // Starts it in a folder named after `tag`; the reason when it cannot run.
  std::optional<std::string> start(const std::string& tag) {
    namespace fs = std::filesystem;
    const char* cupsd = "/usr/sbin/cupsd";
    if (access(cupsd, X_OK) != 0 || access("/usr/sbin/lpadmin", X_OK) != 0)
      return "cupsd and lpadmin are not installed";
    // The process id keeps test programs running side by side apart, and the tag separates
    // schedulers within one program.
    dir_ = fs::temp_directory_path() / ("varnell-cupsd-" + std::to_string(getpid()) + "-" + tag);
    fs::remove_all(dir_);
    for (const char* sub : {"spool", "cache", "state", "log", "tmp"}) fs::create_directories(dir_ / sub);
    fs::permissions(dir_ / "tmp", fs::perms::all);
    port_ = free_loopback_port();
    // The temporary stream closes at the end of the statement, so the file is complete before
    // cupsd reads it. PreserveJobFiles is what leaves documents for spool_file to find.
    std::ofstream(dir_ / "cupsd.conf") << "Listen 127.0.0.1:" << port_ << "\n"
                                       << "Browsing No\nBrowseLocalProtocols none\nDefaultShared No\n"
                                       << "WebInterface No\nPreserveJobFiles Yes\nPreserveJobHistory Yes\n"
                                       << "LogLevel warn\n"
                                       << "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                       << "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n"
                                       << "<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                                       << "  </Limit>\n</Policy>\n";
    // FileDevice permits the file:/dev/null queues of add_queue. Paths are written through
    // string(), because streaming a path directly would put quotes around it.
    std::ofstream(dir_ / "cups-files.conf")
        << "FileDevice Yes\nServerRoot " << dir_.string() << "\nRequestRoot " << (dir_ / "spool").string()
        << "\nCacheDir " << (dir_ / "cache").string() << "\nStateDir " << (dir_ / "state").string()
        << "\nTempDir " << (dir_ / "tmp").string() << "\nErrorLog " << (dir_ / "log/error_log").string()
        << "\nAccessLog " << (dir_ / "log/access_log").string() << "\nPageLog "
        << (dir_ / "log/page_log").string() << "\n";
    std::string conf = (dir_ / "cupsd.conf").string();
    std::string files = (dir_ / "cups-files.conf").string();
    // With -f cupsd stays in the foreground, so the spawned id remains the daemon's own for stop()
    // to signal.
    const char* argv[] = {cupsd, "-f", "-c", conf.c_str(), "-s", files.c_str(), nullptr};
    if (posix_spawn(&pid_, cupsd, nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
      // After a failed spawn the id is unspecified; 0 keeps stop() from signalling it.
      pid_ = 0;
      return "cupsd could not be started";
    }
    // Up to 100 waits of 50 ms, so about 5 seconds. On a timeout pid_ stays set, and stop() still
    // ends the process.
    for (int i = 0; i < 100 && !loopback_port_answers(port_); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!loopback_port_answers(port_)) return "cupsd did not start listening";
    server_ = "127.0.0.1:" + std::to_string(port_);
    return std::nullopt;
  }

  void stop() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      // Waits until the daemon has exited, so it no longer writes into the folder removed next.
      waitpid(pid_, nullptr, 0);
      pid_ = 0;
    }
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
    // With the path and id cleared, a second stop() does nothing.
    dir_.clear();
  }

  // lpadmin against this scheduler; true when it succeeded.
  bool admin(const std::string& args) const {
    // The command goes through the shell, so `args` carries its own quoting, as in add_queue.
    std::string command = "/usr/sbin/lpadmin -h " + server_ + " " + args + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
  }
  // -E must follow -p: there it enables the queue and lets it accept jobs, while before it would
  // ask for encryption.
  bool add_queue(const std::string& name) const { return admin("-p '" + name + "' -E -v file:/dev/null"); }

  // The document the scheduler kept for a job (empty when there is none).
  std::vector<uint8_t> spool_file(int job_id) const {
    char name[32];
    // Job 7 gives "d00007-001", the job's first document.
    std::snprintf(name, sizeof name, "d%05d-001", job_id);
    std::ifstream in(dir_ / "spool" / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  const std::string& server() const { return server_; }
  pid_t pid() const { return pid_; }
  int port() const { return port_; }
  const std::filesystem::path& dir() const { return dir_; }

 private:
  std::filesystem::path dir_;
  int port_ = 0;
  pid_t pid_ = 0;
  std::string server_;
};

}  // namespace spooler::testing
