#pragma once
// Setting up zephlink for a run: its settings file, and the texts it shows
// that the benchmarks wait for.

#include <string>

namespace zlbench {

// The banner that ends start-up and most commands.
inline constexpr const char* kProceed = "Proceed";
// The transfer file prompt of PgDn and PgUp.
inline constexpr const char* kFilePrompt = "specification:";

// Writes ra-comm.def into `dir`: the line on `port` (a device path, or COM1:
// for the built-in modem), no margin alarm and no modem strings to wait for.
void writeSettings(const std::string& dir, const std::string& port);

// One row of the figures table: the path, what zephlink does, what its peer
// does in the same run.
void printRow(const std::string& path, const std::string& now, const std::string& peer);

// printf into a std::string.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace zlbench
