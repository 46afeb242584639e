/*
 * Provides scratch directories, file helpers, runs of the program or a shell script in child
 * processes, a tiny disk to fill up, and the publishing of a text run's files. A child run sends
 * standard output into a pipe, changes to the given directory and executes; the parent reads the
 * pipe to its end before it collects the exit status. The run_binary functions share
 * run_binary_with and differ only in input, environment and user. Failures of setup mostly show in
 * the returned value or an empty path, so callers have to check them.
 */
#include "test_support.h"

#include "run/publisher.h"
#include "text_run.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

ScopedTempDir::ScopedTempDir() {
  // mkdtemp writes the chosen name over the X's, so it needs a buffer of its own that it may
  // change.
  std::string templ = (std::filesystem::temp_directory_path() / "cairnlog-test-XXXXXX").string();
  char* made = mkdtemp(templ.data());
  // An empty path marks failure, and the destructor then removes nothing.
  path = made ? made : "";
}

ScopedTempDir::~ScopedTempDir() {
  std::error_code ec;
  if (!path.empty()) {
    // A test may have taken write rights away; give them back first.
    for (auto& e : std::filesystem::recursive_directory_iterator(path, ec))
      std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path, ec);
  }
}

Console& stderr_console() {
  // With no string to catch the text, it goes to the real standard error, where death tests look
  // for it.
  static Console console{stderr, nullptr};
  return console;
}

void write_file(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary);
  out << content;
}

// A file that can't be opened reads as an empty string, the same as an empty file.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Moves the modification time into the past; a failure is dropped, so the file must exist for this
// to have an effect.
void age_file(const std::string& path, int seconds) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::seconds(seconds), ec);
}

std::vector<std::string> split_lines(const std::string& text, char end) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == end) {
      lines.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  // Text after the last end character is still a line, but a closing one adds no empty line:
  // "a\n\nb" gives "a", "" and "b", and "a\n" gives just "a".
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

bool file_exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// Standard input of the binary: closed, or a pipe fed by a process of its own.
struct BinaryInput {
  // Borrowed, not copied. Null closes the input, while an empty string gives an open input that
  // ends at once.
  const std::string* text = nullptr;
};

static void feed_standard_input(const std::string& text) {
  int feed[2];
  if (pipe(feed) != 0) _exit(127);
  // A separate writer is needed because text larger than the pipe's buffer would block this
  // process before it could execute the program that reads it. The writer also holds a copy of
  // standard output, so the caller's reading ends only when it is gone too.
  if (fork() == 0) {
    close(feed[0]);
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
      ssize_t n = write(feed[1], p, left);
      if (n <= 0) break;
      p += n;
      left -= static_cast<size_t>(n);
    }
    // _exit skips destructors and the flushing of stdio buffers copied from the test process.
    _exit(0);
  }
  // If the reading process kept this write end open, its input would never come to an end.
  close(feed[1]);
  dup2(feed[0], 0);
  close(feed[0]);
}

static std::string read_all(int fd) {
  std::string text;
  char buf[65536];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
  return text;
}

static BinaryResult run_binary_with(const std::string& dir, const std::vector<std::string>& args,
                                    const std::vector<std::string>& env, const unsigned* uid,
                                    BinaryInput input = {}) {
  BinaryResult result;
  int pipefd[2];
  if (pipe(pipefd) != 0) return result;
  // Standard error goes to an unlinked scratch file, read once the run ended.
  char err_name[] = "/tmp/cairnlog-stderr-XXXXXX";
  // The parent reads only the output pipe during the run; a second pipe for errors could fill up
  // unread and block the program.
  int errfd = mkstemp(err_name);
  if (errfd < 0) return result;
  unlink(err_name);
  pid_t pid = fork();
  if (pid == 0) {
    // Groups and group id go first, since after setuid the process no longer has the right to
    // change them. The uid's number serves as the group id as well.
    if (uid && (setgroups(0, nullptr) != 0 || setgid(*uid) != 0 || setuid(*uid) != 0)) _exit(126);
    if (chdir(dir.c_str()) != 0) _exit(127);
    dup2(pipefd[1], 1);
    dup2(errfd, 2);
    close(pipefd[0]);
    close(pipefd[1]);
    close(errfd);
    if (input.text)
      feed_standard_input(*input.text);
    else
      close(0);
    // putenv keeps the pointer itself, so the strings must live until execv; they do, as env
    // belongs to the caller.
    for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> argv;
    std::string binary = CAIRNLOG_BINARY;
    argv.push_back(binary.data());
    // execv wants writable strings, so the arguments are copied, and the copy must outlive the
    // pointers in argv.
    std::vector<std::string> copy = args;
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(binary.c_str(), argv.data());
    _exit(127);
  }
  // The parent's write end has to be closed, or the read below would wait for ever. Reading comes
  // before waitpid because a child blocked on a full pipe would never exit.
  close(pipefd[1]);
  result.output = read_all(pipefd[0]);
  close(pipefd[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // A run ended by a signal has no exit code and gives -1; 126 and 127 can mean that the child
  // failed before the program started.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // The child wrote through the same open file, so the shared offset stands at the end of its
  // text.
  lseek(errfd, 0, SEEK_SET);
  result.errors = read_all(errfd);
  close(errfd);
  return result;
}

BinaryResult run_binary_with_input(const std::string& dir, const std::vector<std::string>& args,
                                   const std::string& input) {
  return run_binary_with(dir, args, {}, nullptr, BinaryInput{&input});
}

BinaryResult run_binary(const std::string& dir, const std::vector<std::string>& args,
                        const std::vector<std::string>& env) {
  return run_binary_with(dir, args, env, nullptr);
}

BinaryResult run_binary_as(unsigned uid, const std::string& dir,
                           const std::vector<std::string>& args) {
  return run_binary_with(dir, args, {}, &uid);
}

// Runs the script under sh with the program's path in $CAIRNLOG. Standard error goes to the file
// ERR in dir and not into the result, and standard input is empty.
BinaryResult run_shell(const std::string& dir, const std::string& script) {
  std::string binary = std::string("CAIRNLOG=") + CAIRNLOG_BINARY;
  std::string command = "exec 2>ERR </dev/null; " + script;
  BinaryResult result;
  int pipefd[2];
  if (pipe(pipefd) != 0) return result;
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    dup2(pipefd[1], 1);
    close(pipefd[0]);
    close(pipefd[1]);
    putenv(binary.data());
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(pipefd[1]);
  char buf[65536];
  ssize_t n;
  while ((n = read(pipefd[0], buf, sizeof buf)) > 0) result.output.append(buf, static_cast<size_t>(n));
  close(pipefd[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::vector<std::string> frozen_clock_env(const std::string& when, const std::string& tz) {
  const char* library = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";
  // An empty list means that the library isn't installed; a run given it would use the real clock,
  // so callers should check first.
  if (!file_exists(library)) return {};
  // The preload comes before a sanitizer runtime in a sanitizer build.
  return {std::string("LD_PRELOAD=") + library, "FAKETIME=" + when, "TZ=" + tz,
          "ASAN_OPTIONS=verify_asan_link_order=0"};
}

bool SmallDisk::mount_at(const std::string& where, size_t room) {
  path = where;
  mkdir(path.c_str(), 0755);
  mounted = mount("tmpfs", path.c_str(), "tmpfs", 0, "size=64k") == 0;
  // Fills the 64 KiB disk up to the room asked for: 4096 leaves 65536 - 4096 = 61440 bytes of
  // filler. The room must not exceed 65536, or the subtraction wraps. tmpfs gives out whole pages,
  // so a room smaller than a page leaves nothing free.
  if (mounted) write_file(path + "/fill", std::string(64 * 1024 - room, '\0'));
  return mounted;
}

SmallDisk::~SmallDisk() {
  // Detaching works even while something still has files open there; the directory under the mount
  // stays.
  if (mounted) umount2(path.c_str(), MNT_DETACH);
}

bool publish_outputs(TextRun& run) {
  ReportContext out = text_context(run);
  message_finish_series(out, run.made);
  // Closing stands first in the condition so that it happens even when the run has already failed.
  bool ok = close_report_file(out, run.made) && !run.made.failed;
  console_stop_holding(run.console);
  // Ordering comes before the loop, which hands on each file's index and releases console text up
  // to its place.
  order_made_files(run.made);
  Publisher publisher(run.console);
  for (size_t i = 0; i < run.made.files.size(); ++i) {
    console_release_to(run.console, run.made.files[i].place);
    // After a failure the loop goes on releasing console text but publishes no further file, since
    // ok is tested first.
    if (ok && !publish_made_file(publisher, run.made.files[i], i)) ok = false;
  }
  if (ok && !settle_publications(publisher)) ok = false;
  // Reached also when settling fails. The list is still needed here, so it is cleared only
  // afterwards, and then the rest of the console text is released whatever the outcome.
  if (!ok) discard_made_files(run.console, run.made);
  run.made.files.clear();
  console_release(run.console);
  return ok;
}
