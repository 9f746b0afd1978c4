// zl-modemsim: a Hayes modem on a pseudo-terminal, answering dials as a
// script says (busy, silent, connected, the connect text in pieces), for
// tests of dialing over a real tty. It creates a pty (or takes an existing
// one), prints the path the program opens on stdout, and plays the modem
// until SIGTERM or SIGINT. Run with --help for the options and the script.

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <getopt.h>
#include <limits.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "modemsim/script.h"
#include "modemsim/scripted_modem.h"
#include "platform/clock.h"
#include "serial/modem/unique_fd.h"

namespace zl::modemsim {
namespace {

constexpr const char* kUsage =
    "usage: zl-modemsim (--script TEXT | --script-file PATH) [--line PATH]\n"
    "Plays a Hayes modem on a pseudo-terminal: AT commands with their echo, OK to\n"
    "AT, ATZ and ATH, dials answered in turn by the script, the +++ escape with\n"
    "guard time (S12; 0 = no timing), and any character aborting a dial with NO\n"
    "CARRIER. Without --line it creates a pty and prints the path to open on\n"
    "stdout; the program's close of that path is a DTR drop and ends a call.\n"
    "  --script TEXT       the answers, separated by \",\", \";\" or line ends\n"
    "  --script-file PATH  the same from a file (\"#\" starts a comment)\n"
    "  --line PATH         play on this existing pseudo-terminal instead; the tool\n"
    "                      ends when it hangs up\n"
    "  --help              this text\n"
    "An answer: BUSY, NO CARRIER, NO ANSWER, NO DIALTONE, ERROR, SILENCE (no answer)\n"
    "or CONNECT [SPEED], then options:\n"
    "  xN          the same answer to N dials in a row\n"
    "  after MS    the answer begins MS milliseconds after the dial\n"
    "  split N MS  the result text in two writes: N bytes, the rest MS ms later\n"
    "  relay PORT  (CONNECT) the call is relayed to 127.0.0.1:PORT; refused: BUSY\n"
    "  echo        (CONNECT) the remote echoes what it is sent (the default)\n"
    "  send \"TEXT\" (CONNECT) the remote sends TEXT first (\\r \\n \\t \\\\ \\\" \\xHH)\n"
    "The last answer is given again once the script is used up. Example:\n"
    "  zl-modemsim --script 'BUSY x2, CONNECT 2400 split 4 200 send \"Hello\\r\\n\"'\n";

// Thrown to end the tool with a status; unwinding restores what the guards
// changed.
struct Exit {
  int status;
};

[[noreturn]] void usageError(const std::string& what) {
  std::fprintf(stderr, "zl-modemsim: %s\n%s", what.c_str(), kUsage);
  throw Exit{2};
}

[[noreturn]] void systemError(const std::string& what) {
  std::fprintf(stderr, "zl-modemsim: %s: %s\n", what.c_str(), std::strerror(errno));
  throw Exit{1};
}

struct Options {
  Script script;
  std::string linePath;
};

Options parseOptions(int argc, char** argv) {
  enum : int { kScript = 256, kScriptFile, kLine, kHelp };
  const option longOptions[] = {
      {"script", required_argument, nullptr, kScript},
      {"script-file", required_argument, nullptr, kScriptFile},
      {"line", required_argument, nullptr, kLine},
      {"help", no_argument, nullptr, kHelp},
      {},
  };
  std::optional<std::string> text;
  Options options;
  int opt;
  while ((opt = getopt_long(argc, argv, "", longOptions, nullptr)) != -1) {
    switch (opt) {
      case kScript:
        text = optarg;
        break;
      case kScriptFile: {
        std::ifstream file(optarg, std::ios::binary);
        if (!file) usageError(std::string("cannot read ") + optarg);
        std::ostringstream all;
        all << file.rdbuf();
        text = all.str();
        break;
      }
      case kLine:
        options.linePath = optarg;
        break;
      case kHelp:
        std::fputs(kUsage, stdout);
        throw Exit{0};
      default:
        usageError("unknown option");
    }
  }
  if (optind != argc) usageError("unexpected argument");
  if (!text) usageError("no script");
  ScriptParse parsed = parseScript(*text);
  if (!parsed.script) usageError("script: " + parsed.error);
  options.script = std::move(*parsed.script);
  return options;
}

void setNonBlocking(int fd) {
  if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK) != 0) systemError("fcntl");
}

// The remote of a relayed call: a TCP connection to a loopback port.
class TcpRelay final : public RelayLink {
 public:
  bool connect(int port) override {
    fd_.reset(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd_) systemError("socket");
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_.get(), reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
      fd_.reset();
      return false;
    }
    setNonBlocking(fd_.get());
    return true;
  }
  void send(std::string_view bytes) override { pending_ += bytes; }
  void hangUp() override {
    fd_.reset();
    pending_.clear();
  }

  int fd() const { return fd_.get(); }
  bool hasPending() const { return !pending_.empty(); }
  void flush() {
    const ssize_t n = ::send(fd_.get(), pending_.data(), pending_.size(), MSG_NOSIGNAL);
    if (n > 0) pending_.erase(0, static_cast<std::size_t>(n));
  }
  // What the remote sent; nothing once it has hung up.
  std::optional<std::string> receive() {
    std::array<char, 4096> buf;
    const ssize_t n = ::read(fd_.get(), buf.data(), buf.size());
    if (n > 0) return std::string(buf.data(), static_cast<std::size_t>(n));
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return std::string();
    return std::nullopt;
  }

 private:
  UniqueFd fd_;
  std::string pending_;
};

// Only pseudo-terminals: the tool must never take a serial device of the
// machine for its line.
bool isPseudoTerminal(const std::string& path) {
  std::array<char, PATH_MAX> real{};
  if (!realpath(path.c_str(), real.data())) return false;
  const std::string_view p = real.data();
  constexpr std::string_view kPts = "/dev/pts/";
  if (p.substr(0, kPts.size()) != kPts || p.size() == kPts.size()) return false;
  return p.substr(kPts.size()).find_first_not_of("0123456789") == std::string_view::npos;
}

// The terminal the modem plays on, with the settings it had put back at the end.
class Line {
 public:
  // Creates a pty; its slave is closed here, so the program's opens and
  // closes of it are the only ones, and a watch counts them.
  Line() {
    int master = -1;
    int slave = -1;
    std::array<char, 128> name{};
    if (openpty(&master, &slave, name.data(), nullptr, nullptr) != 0) systemError("openpty");
    fd_.reset(master);
    path_ = name.data();
    // The slave keeps these settings while it is closed: the program's
    // first look at it finds a raw line.
    termios raw{};
    tcgetattr(slave, &raw);
    cfmakeraw(&raw);
    tcsetattr(slave, TCSANOW, &raw);
    ::close(slave);
    setNonBlocking(fd_.get());
    watch_.reset(inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    if (!watch_ || inotify_add_watch(watch_.get(), path_.c_str(), IN_OPEN | IN_CLOSE) < 0)
      systemError("inotify " + path_);
  }
  // An existing pseudo-terminal, made raw for as long as the tool runs.
  explicit Line(const std::string& path) : path_(path) {
    if (!isPseudoTerminal(path)) usageError(path + " is not a pseudo-terminal");
    fd_.reset(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!fd_) systemError("open " + path);
    if (tcgetattr(fd_.get(), &saved_) != 0) systemError("tcgetattr " + path);
    restore_ = true;
    termios raw = saved_;
    cfmakeraw(&raw);
    tcsetattr(fd_.get(), TCSANOW, &raw);
    peers_ = 1;
  }
  Line(const Line&) = delete;
  Line& operator=(const Line&) = delete;
  ~Line() {
    if (restore_) tcsetattr(fd_.get(), TCSANOW, &saved_);
  }

  const std::string& path() const { return path_; }
  int fd() const { return fd_.get(); }
  int watch() const { return watch_.get(); }
  // A pty made here: its closes are seen on the watch, not on the line.
  bool made() const { return static_cast<bool>(watch_); }
  // Someone has the other end open (the watch says so for a made pty).
  bool peerOpen() const { return peers_ > 0; }

  // Reads the watch; true when the opens of the path fell to none at least once.
  bool takeCloses() {
    std::array<char, 4096> buf;
    bool fell = false;
    ssize_t n;
    while ((n = ::read(watch_.get(), buf.data(), buf.size())) > 0) {
      for (ssize_t at = 0; at < n;) {
        inotify_event event;
        std::memcpy(&event, buf.data() + at, sizeof event);
        at += static_cast<ssize_t>(sizeof event + event.len);
        if (event.mask & IN_OPEN) ++peers_;
        if ((event.mask & IN_CLOSE) && peers_ > 0 && --peers_ == 0) fell = true;
      }
    }
    return fell;
  }

  // Reads what is there. `hungUp` is set when the other end is closed and
  // everything it sent has been read.
  std::string read(bool& hungUp) {
    std::string got;
    std::array<char, 4096> buf;
    hungUp = false;
    for (;;) {
      const ssize_t n = ::read(fd_.get(), buf.data(), buf.size());
      if (n > 0) {
        got.append(buf.data(), static_cast<std::size_t>(n));
        continue;
      }
      hungUp = n == 0 || (errno != EAGAIN && errno != EINTR);
      return got;
    }
  }

  void write(std::string& out) {
    const ssize_t n = ::write(fd_.get(), out.data(), out.size());
    if (n > 0) out.erase(0, static_cast<std::size_t>(n));
  }

 private:
  UniqueFd fd_;
  UniqueFd watch_;
  std::string path_;
  termios saved_{};
  bool restore_ = false;
  int peers_ = 0;
};

// One poll loop over the signals, the line, the watch of a made pty and the
// relayed remote, woken at the modem's next deadline.
class Simulator {
 public:
  Simulator(Options options, Line& line, int signalFd)
      : line_(line), signalFd_(signalFd), modem_(std::move(options.script), relay_) {}

  int run() {
    for (;;) {
      const Duration now = clock_.monotonic();
      modem_.advance(now);
      toLine_ += modem_.takeLine(now);
      log();

      enum { kSignal, kLine, kWatch, kRelay, kCount };
      std::array<pollfd, kCount> fds{};
      fds[kSignal] = {signalFd_, POLLIN, 0};
      const bool lineUp = line_.peerOpen();
      fds[kLine] = {lineUp ? line_.fd() : -1,
                    static_cast<short>(POLLIN | (toLine_.empty() ? 0 : POLLOUT)), 0};
      fds[kWatch] = {line_.watch(), POLLIN, 0};
      const bool room = toLine_.size() < 65536;
      fds[kRelay] = {relay_.fd(),
                     static_cast<short>((room ? POLLIN : 0) | (relay_.hasPending() ? POLLOUT : 0)),
                     0};
      timespec wait{};
      const std::optional<Duration> due = modem_.nextDue();
      if (due) {
        const auto left = std::max(*due - clock_.monotonic(), Duration{});
        wait.tv_sec = static_cast<time_t>(left.count() / 1'000'000'000);
        wait.tv_nsec = static_cast<long>(left.count() % 1'000'000'000);
      }
      if (ppoll(fds.data(), fds.size(), due ? &wait : nullptr, nullptr) < 0) {
        if (errno == EINTR) continue;
        systemError("poll");
      }
      if (fds[kSignal].revents) return 0;
      if (fds[kWatch].revents && line_.takeCloses()) lineClosed();
      if (fds[kLine].revents & (POLLIN | POLLHUP | POLLERR)) {
        bool hungUp = false;
        const std::string got = line_.read(hungUp);
        modem_.fromLine(got, clock_.monotonic());
        // A made pty's closes are the watch's business; a given line is done.
        if (hungUp && !line_.made()) {
          std::fprintf(stderr, "zl-modemsim: the line hung up\n");
          return 0;
        }
      }
      if (fds[kLine].revents & POLLOUT) line_.write(toLine_);
      if (fds[kRelay].revents & POLLOUT) relay_.flush();
      if (fds[kRelay].revents & (POLLIN | POLLHUP | POLLERR)) {
        const std::optional<std::string> got = relay_.receive();
        if (got) {
          modem_.fromRelay(*got, clock_.monotonic());
        } else {
          relay_.hangUp();
          modem_.relayClosed(clock_.monotonic());
        }
      }
    }
  }

 private:
  // The program closed the pty: its DTR drop. What it wrote before the close
  // belongs to the call that ends; when it has opened the pty again already,
  // what is there is its new start.
  void lineClosed() {
    bool closed = false;
    const std::string last = line_.read(closed);
    const Duration now = clock_.monotonic();
    if (closed) modem_.fromLine(last, now);
    modem_.lineDropped(now);
    toLine_.clear();
    if (!closed) modem_.fromLine(last, now);
  }

  void log() {
    std::istringstream lines(modem_.takeLog());
    for (std::string line; std::getline(lines, line);)
      std::fprintf(stderr, "zl-modemsim: %s\n", line.c_str());
  }

  SystemClock clock_;
  Line& line_;
  int signalFd_;
  TcpRelay relay_;
  ScriptedModem modem_;
  std::string toLine_;
};

int run(int argc, char** argv) {
  Options options = parseOptions(argc, argv);

  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  sigprocmask(SIG_BLOCK, &stopSignals, nullptr);
  const UniqueFd signals(signalfd(-1, &stopSignals, SFD_CLOEXEC));
  if (!signals) systemError("signalfd");

  std::optional<Line> line;
  if (options.linePath.empty())
    line.emplace();
  else
    line.emplace(options.linePath);
  std::printf("%s\n", line->path().c_str());
  std::fflush(stdout);

  Simulator simulator(std::move(options), *line, signals.get());
  return simulator.run();
}

}  // namespace
}  // namespace zl::modemsim

int main(int argc, char** argv) {
  try {
    return zl::modemsim::run(argc, argv);
  } catch (const zl::modemsim::Exit& exit) {
    return exit.status;
  }
}
