#pragma once
// The received text of the throughput benchmarks: 4 MiB of numbered lines of
// words, plain or with an ANSI colour sequence before each word, ended by a
// marker line that tells when all of it is on the screen.

#include <string>

namespace zlbench {

inline constexpr const char* kEndMarker = "END-OF-BENCHMARK";

// 4 MiB of text (the marker not included).
std::string sampleText(bool coloured);
// The text followed by the marker line.
std::string withEndMarker(const std::string& text);

}  // namespace zlbench
