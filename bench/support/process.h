#pragma once
// Small process and timing helpers shared by the benchmarks.

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace zlbench {

using Clock = std::chrono::steady_clock;

double secondsBetween(Clock::time_point from, Clock::time_point to);

// Runs `command` through the shell and returns what it printed on stdout.
std::string run(const std::string& command);

// `text` quoted for the shell.
std::string shellQuote(const std::string& text);

// Calls `done` every `every` until it holds (true) or `cap` has passed (false).
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds cap,
               std::chrono::milliseconds every = std::chrono::milliseconds(10));

// What a process has written so far, from /proc/PID/io: the number of
// write-type system calls and the bytes they wrote (sockets written with
// send() are not in it; terminals, pipes and files are).
struct WriteCounters {
  long calls = 0;
  long bytes = 0;
};
WriteCounters writeCounters(pid_t pid);

// Starts `argv` with its stdin and stdout on the terminal `tty` (and stderr to
// `errorLog`), in `dir`; returns its pid.
pid_t spawnOnTerminal(const std::vector<std::string>& argv, const std::string& tty,
                      const std::string& dir, const std::string& errorLog);

// Waits for `pid` at most `cap`; returns its exit status, or -1 when it is
// still running (it is then killed and reaped).
int waitExit(pid_t pid, std::chrono::milliseconds cap);

// The median of `values` (0 when there are none).
double median(std::vector<double> values);

// A count from the environment variable `name`, or `fallback` when it is unset.
int envCount(const char* name, int fallback);

}  // namespace zlbench
