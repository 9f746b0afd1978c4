/*
 * Writes the settings file for a run and formats the text and rows of the results.
 */
#include "support/zl_setup.h"

#include <cstdarg>
#include <cstdio>
#include <fstream>

#include "session/core/settings_file.h"

namespace zlbench {

void writeSettings(const std::string& dir, const std::string& port) {
  zl::SessionSettings settings;
  settings.value(zl::kBaudRate) = "9600";
  settings.value(zl::kMarginWidth) = "0";
  settings.value(zl::kCommPort) = port;
  settings.value(zl::kCommInit) = "";
  settings.value(zl::kModemInit) = "";
  // The stream is a temporary, so the file is flushed and closed when this statement ends, before
  // a caller can start the program.
  std::ofstream(dir + "/ra-comm.def", std::ios::binary) << zl::formatSettingsFile(settings);
}

void printRow(const std::string& path, const std::string& now, const std::string& peer) {
  std::printf("| %s | %s | %s |\n", path.c_str(), now.c_str(), peer.c_str());
  std::fflush(stdout);
}

std::string format(const char* fmt, ...) {
  char buf[1024];
  va_list args;
  va_start(args, fmt);
  // Text beyond 1023 bytes is cut off; the result is still terminated.
  std::vsnprintf(buf, sizeof buf, fmt, args);
  va_end(args);
  return buf;
}

}  // namespace zlbench
