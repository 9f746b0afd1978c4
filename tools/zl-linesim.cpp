// zl-linesim: a simulated serial line between two terminals. It creates two
// pseudo-terminals (or takes two existing terminal devices), prints the two
// paths for the peers on stdout, one per line, and relays bytes between them
// at a given rate, with latency, and with seeded drops, duplicates,
// corruptions, bit errors and a burst of lost bytes. Run with --help for the
// options.

#include <errno.h>
#include <fcntl.h>
#include <getopt.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "transfer/line_model.h"

namespace zl {
namespace {

constexpr const char* kUsage =
    "usage: zl-linesim [options]\n"
    "Relays bytes between two terminals as a serial line would. Without --a and\n"
    "--b it creates pseudo-terminals; it prints the two paths (side a, then side b)\n"
    "on stdout, one per line, then relays until SIGTERM or SIGINT.\n"
    "  --baud N            rate limit, 10 bits a byte (0: none; default)\n"
    "  --latency-ms N      delay of each direction in milliseconds\n"
    "  --drop P            probability that a byte is lost\n"
    "  --dup P             probability that a byte arrives twice\n"
    "  --corrupt P         probability that a byte arrives changed\n"
    "  --bit-errors P      probability that a bit arrives flipped\n"
    "  --burst AT:N        the N bytes from byte AT of the stream are lost\n"
    "  --drop-ab P, --dup-ab P, --corrupt-ab P, --bit-errors-ab P, --burst-ab AT:N\n"
    "                      the same for a->b only\n"
    "  --drop-ba P, --dup-ba P, --corrupt-ba P, --bit-errors-ba P, --burst-ba AT:N\n"
    "                      the same for b->a only\n"
    "  --seed N            seed of the fault generator (default 1)\n"
    "  --a PATH, --b PATH  relay an existing terminal device instead of a new pty\n"
    "  --exit-on-hangup    exit when a peer closes its end (a created pty counts\n"
    "                      once its peer has sent something)\n"
    "  --help              this text\n";

// Thrown to end the tool with a status; unwinding restores what the guards
// changed.
struct Exit {
  int status;
};

class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { reset(); }
  int get() const { return fd_; }
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_ = -1;
};

// Eight bits through unchanged: no echo, no line editing, no translation,
// no signals, no flow control, modem lines ignored.
void makeRaw(termios& t) {
  cfmakeraw(&t);
  t.c_cflag |= CLOCAL | CREAD;
  t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF);
}

// Faults the line model does not make, applied to each direction's stream
// as it enters the line: single bits flipped at a rate per bit, and one
// burst of lost bytes at a place in the stream. Seeded like the model, on
// streams of their own, so that the same seed and stream give the same
// damage however the stream is split in time.
struct StreamFaults {
  double bitErrors = 0;
  std::uint64_t burstAt = 0;
  std::uint64_t burstLength = 0;
};

class StreamDamage {
 public:
  StreamDamage(const StreamFaults& faults, std::uint64_t seed, unsigned stream) : faults_(faults) {
    std::seed_seq seq{static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32),
                      stream};
    random_.seed(seq);
    nextFlip_ = gap();
  }

  std::string apply(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char byte : bytes) {
      const std::uint64_t at = position_++;
      const std::uint64_t bitsEnd = position_ * 8;
      while (nextFlip_ < bitsEnd) {
        byte = static_cast<char>(byte ^ (1 << (nextFlip_ % 8)));
        ++flipped_;
        nextFlip_ += 1 + gap();
      }
      if (at >= faults_.burstAt && at - faults_.burstAt < faults_.burstLength) {
        ++burstLost_;
        continue;
      }
      out += byte;
    }
    return out;
  }
  std::uint64_t flipped() const { return flipped_; }
  std::uint64_t burstLost() const { return burstLost_; }

 private:
  // Good bits before the next flipped one: geometric, drawn from 53 random
  // bits the same way on every library.
  std::uint64_t gap() {
    if (faults_.bitErrors <= 0) return UINT64_MAX / 2;
    if (faults_.bitErrors >= 1) return 0;
    const double u = (static_cast<double>(random_() >> 11) + 1) * 0x1.0p-53;
    return static_cast<std::uint64_t>(std::floor(std::log(u) / std::log1p(-faults_.bitErrors)));
  }

  StreamFaults faults_;
  std::mt19937_64 random_;
  std::uint64_t position_ = 0;
  std::uint64_t nextFlip_ = 0;
  std::uint64_t flipped_ = 0;
  std::uint64_t burstLost_ = 0;
};

// Puts an existing terminal into raw mode and gives it its old settings back.
class RawMode {
 public:
  explicit RawMode(int fd) : fd_(fd) {
    if (tcgetattr(fd, &saved_) != 0) return;
    termios raw = saved_;
    makeRaw(raw);
    active_ = tcsetattr(fd, TCSANOW, &raw) == 0;
  }
  RawMode(const RawMode&) = delete;
  RawMode& operator=(const RawMode&) = delete;
  ~RawMode() {
    if (active_) tcsetattr(fd_, TCSANOW, &saved_);
  }

 private:
  int fd_;
  termios saved_{};
  bool active_ = false;
};

struct Options {
  LineDirectionConfig ab;
  LineDirectionConfig ba;
  StreamFaults damageAb;
  StreamFaults damageBa;
  std::uint64_t seed = 1;
  std::string pathA;
  std::string pathB;
  bool exitOnHangup = false;
};

[[noreturn]] void usageError(const char* what) {
  std::fprintf(stderr, "zl-linesim: %s\n%s", what, kUsage);
  throw Exit{2};
}

double probability(const char* text) {
  char* end = nullptr;
  const double p = std::strtod(text, &end);
  if (end == text || *end != '\0' || !(p >= 0 && p <= 1)) usageError("bad probability");
  return p;
}

long whole(const char* text) {
  char* end = nullptr;
  const long n = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || n < 0) usageError("bad number");
  return n;
}

// AT:N
std::pair<std::uint64_t, std::uint64_t> burst(const char* text) {
  const char* colon = std::strchr(text, ':');
  if (!colon) usageError("bad burst");
  const std::string at(text, colon);
  return {static_cast<std::uint64_t>(whole(at.c_str())),
          static_cast<std::uint64_t>(whole(colon + 1))};
}

// The fault options: each kind for both directions, or with -ab or -ba for one.
struct FaultOption {
  std::string name;
  double FaultRates::*field;
  bool ab;
  bool ba;
};

std::vector<FaultOption> faultOptions() {
  std::vector<FaultOption> list;
  for (const auto& [kind, field] :
       {std::pair{"drop", &FaultRates::drop}, std::pair{"dup", &FaultRates::duplicate},
        std::pair{"corrupt", &FaultRates::corrupt}}) {
    list.push_back({kind, field, true, true});
    list.push_back({std::string(kind) + "-ab", field, true, false});
    list.push_back({std::string(kind) + "-ba", field, false, true});
  }
  return list;
}

Options parseOptions(int argc, char** argv) {
  enum : int {
    kBaud = 256,
    kLatency,
    kSeed,
    kPathA,
    kPathB,
    kHangup,
    kHelp,
    kBitErrors,
    kBitErrorsAb,
    kBitErrorsBa,
    kBurst,
    kBurstAb,
    kBurstBa,
    kFirstFault
  };
  const std::vector<FaultOption> faults = faultOptions();
  std::vector<option> longOptions = {
      {"baud", required_argument, nullptr, kBaud},
      {"latency-ms", required_argument, nullptr, kLatency},
      {"seed", required_argument, nullptr, kSeed},
      {"a", required_argument, nullptr, kPathA},
      {"b", required_argument, nullptr, kPathB},
      {"exit-on-hangup", no_argument, nullptr, kHangup},
      {"help", no_argument, nullptr, kHelp},
      {"bit-errors", required_argument, nullptr, kBitErrors},
      {"bit-errors-ab", required_argument, nullptr, kBitErrorsAb},
      {"bit-errors-ba", required_argument, nullptr, kBitErrorsBa},
      {"burst", required_argument, nullptr, kBurst},
      {"burst-ab", required_argument, nullptr, kBurstAb},
      {"burst-ba", required_argument, nullptr, kBurstBa},
  };
  for (std::size_t i = 0; i < faults.size(); ++i) {
    longOptions.push_back(
        {faults[i].name.c_str(), required_argument, nullptr, kFirstFault + static_cast<int>(i)});
  }
  longOptions.push_back({});

  Options options;
  int opt;
  while ((opt = getopt_long(argc, argv, "", longOptions.data(), nullptr)) != -1) {
    switch (opt) {
      case kBaud:
        options.ab.baud = options.ba.baud = whole(optarg);
        break;
      case kLatency:
        options.ab.latency = options.ba.latency = std::chrono::milliseconds(whole(optarg));
        break;
      case kSeed:
        options.seed = static_cast<std::uint64_t>(whole(optarg));
        break;
      case kPathA:
        options.pathA = optarg;
        break;
      case kPathB:
        options.pathB = optarg;
        break;
      case kHangup:
        options.exitOnHangup = true;
        break;
      case kHelp:
        std::fputs(kUsage, stdout);
        throw Exit{0};
      case kBitErrors:
      case kBitErrorsAb:
      case kBitErrorsBa: {
        const double p = probability(optarg);
        if (opt != kBitErrorsBa) options.damageAb.bitErrors = p;
        if (opt != kBitErrorsAb) options.damageBa.bitErrors = p;
        break;
      }
      case kBurst:
      case kBurstAb:
      case kBurstBa: {
        const auto [at, length] = burst(optarg);
        for (auto [faults, applies] : {std::pair{&options.damageAb, opt != kBurstBa},
                                       std::pair{&options.damageBa, opt != kBurstAb}}) {
          if (!applies) continue;
          faults->burstAt = at;
          faults->burstLength = length;
        }
        break;
      }
      default: {
        const std::size_t i = static_cast<std::size_t>(opt - kFirstFault);
        if (opt < kFirstFault || i >= faults.size()) usageError("unknown option");
        const double p = probability(optarg);
        if (faults[i].ab) options.ab.faults.*faults[i].field = p;
        if (faults[i].ba) options.ba.faults.*faults[i].field = p;
      }
    }
  }
  if (optind != argc) usageError("unexpected argument");
  return options;
}

Duration monotonicNow() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
}

[[noreturn]] void systemError(const std::string& what) {
  std::fprintf(stderr, "zl-linesim: %s: %s\n", what.c_str(), std::strerror(errno));
  throw Exit{1};
}

// One end of the line: the descriptor the relay reads and writes, and, for a
// created pty, the slave kept open here so that a peer may close and reopen
// it without the master reporting a hang-up.
struct Side {
  Fd fd;
  Fd heldSlave;
  std::optional<RawMode> raw;
  std::string path;
  bool hungUp = false;
};

void openSide(Side& side, const std::string& path) {
  if (path.empty()) {
    int master = -1;
    int slave = -1;
    std::array<char, 128> name{};
    if (openpty(&master, &slave, name.data(), nullptr, nullptr) != 0) systemError("openpty");
    side.fd.reset(master);
    side.heldSlave.reset(slave);
    side.path = name.data();
    // These settings belong to the new pty, which goes away with the relay.
    termios raw{};
    tcgetattr(slave, &raw);
    makeRaw(raw);
    tcsetattr(slave, TCSANOW, &raw);
  } else {
    side.fd.reset(::open(path.c_str(), O_RDWR | O_NOCTTY));
    if (side.fd.get() < 0) systemError("open " + path);
    side.raw.emplace(side.fd.get());
    side.path = path;
  }
  if (fcntl(side.fd.get(), F_SETFL, fcntl(side.fd.get(), F_GETFL) | O_NONBLOCK) != 0) {
    systemError("fcntl");
  }
}

// The relay: one poll loop over the two sides and the signal descriptor, with
// the wake-up time taken from the line model of each direction.
class Relay {
 public:
  Relay(const Options& options, Side& a, Side& b, int signalFd)
      : exitOnHangup_(options.exitOnHangup),
        signalFd_(signalFd),
        directions_{
            Direction{LineDirection(options.ab, options.seed, 0),
                      StreamDamage(options.damageAb, options.seed, 2), a, b, options.ab, "a->b"},
            Direction{LineDirection(options.ba, options.seed, 1),
                      StreamDamage(options.damageBa, options.seed, 3), b, a, options.ba, "b->a"}} {}

  void run() {
    while (!finished()) {
      const Duration now = monotonicNow();
      for (Direction& d : directions_) {
        if (d.ready.empty()) d.ready = d.line.takeDue(now);
      }
      std::array<pollfd, 3> fds{};
      fds[0] = {signalFd_, POLLIN, 0};
      std::optional<Duration> wake;
      for (std::size_t i = 0; i < 2; ++i) {
        Direction& out = directions_[i];     // from side i
        Direction& in = directions_[1 - i];  // towards side i
        const short events =
            static_cast<short>((out.hasRoom() ? POLLIN : 0) | (in.ready.empty() ? 0 : POLLOUT));
        fds[1 + i] = {out.from.hungUp ? -1 : out.from.fd.get(), events, 0};
        const std::optional<Duration> due = out.line.nextDue();
        if (out.ready.empty() && due && (!wake || *due < *wake)) wake = due;
      }
      timespec timeout{};
      if (wake) {
        const auto wait = std::max(*wake - monotonicNow(), Duration{});
        timeout.tv_sec = static_cast<time_t>(wait.count() / 1'000'000'000);
        timeout.tv_nsec = static_cast<long>(wait.count() % 1'000'000'000);
      }
      if (ppoll(fds.data(), fds.size(), wake ? &timeout : nullptr, nullptr) < 0) {
        if (errno == EINTR) continue;
        systemError("poll");
      }
      if (fds[0].revents != 0) return;  // SIGTERM or SIGINT
      for (std::size_t i = 0; i < 2; ++i) {
        const short revents = fds[1 + i].revents;
        if (revents & POLLOUT) deliver(directions_[1 - i]);
        if (revents & (POLLIN | POLLHUP | POLLERR)) receive(directions_[i]);
      }
    }
  }

  void report() const {
    for (const Direction& d : directions_) {
      const FaultCounts& n = d.line.counts();
      std::fprintf(stderr,
                   "zl-linesim: %s: %llu bytes, %llu dropped, %llu duplicated, %llu corrupted, "
                   "%llu bits flipped, %llu lost in a burst\n",
                   d.name, static_cast<unsigned long long>(d.bytes),
                   static_cast<unsigned long long>(n.dropped),
                   static_cast<unsigned long long>(n.duplicated),
                   static_cast<unsigned long long>(n.corrupted),
                   static_cast<unsigned long long>(d.damage.flipped()),
                   static_cast<unsigned long long>(d.damage.burstLost()));
    }
  }

 private:
  struct Direction {
    LineDirection line;
    StreamDamage damage;
    Side& from;
    Side& to;
    LineDirectionConfig config;
    const char* name;
    std::string ready = {};  // arrived, not yet taken by `to`
    unsigned long long bytes = 0;

    // Reading from `from` pauses while this much is on its way, as a real
    // line holds only what its buffers and its latency hold.
    bool hasRoom() const {
      const double inLatency = static_cast<double>(config.baud) / 10 * toSeconds(config.latency);
      return static_cast<double>(line.pending() + ready.size()) < 4096 + inLatency;
    }
  };

  // A side that hangs up ends the relay once what it sent has been delivered.
  bool finished() const {
    for (const Direction& d : directions_) {
      if (d.from.hungUp && (d.to.hungUp || (d.line.pending() == 0 && d.ready.empty()))) {
        return true;
      }
    }
    return false;
  }

  void receive(Direction& d) {
    std::array<char, 65536> buf;
    const ssize_t n = ::read(d.from.fd.get(), buf.data(), buf.size());
    if (n > 0) {
      d.line.send(d.damage.apply(std::string_view(buf.data(), static_cast<std::size_t>(n))),
                  monotonicNow());
      d.bytes += static_cast<unsigned long long>(n);
      // The peer is there: from now on its close is seen as a hang-up.
      if (exitOnHangup_) d.from.heldSlave.reset();
    } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
      d.from.hungUp = true;
    }
  }

  void deliver(Direction& d) {
    const ssize_t n = ::write(d.to.fd.get(), d.ready.data(), d.ready.size());
    if (n > 0) {
      d.ready.erase(0, static_cast<std::size_t>(n));
    } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
      d.to.hungUp = true;
    }
  }

  bool exitOnHangup_;
  int signalFd_;
  std::array<Direction, 2> directions_;
};

int run(int argc, char** argv) {
  const Options options = parseOptions(argc, argv);

  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  sigprocmask(SIG_BLOCK, &stopSignals, nullptr);
  signal(SIGPIPE, SIG_IGN);
  const Fd signals(signalfd(-1, &stopSignals, SFD_CLOEXEC));
  if (signals.get() < 0) systemError("signalfd");

  Side a;
  Side b;
  openSide(a, options.pathA);
  openSide(b, options.pathB);
  std::printf("%s\n%s\n", a.path.c_str(), b.path.c_str());
  std::fflush(stdout);

  Relay relay(options, a, b, signals.get());
  relay.run();
  relay.report();
  return 0;
}

}  // namespace
}  // namespace zl

int main(int argc, char** argv) {
  try {
    return zl::run(argc, argv);
  } catch (const zl::Exit& exit) {
    return exit.status;
  }
}
