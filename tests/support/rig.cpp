#include "support/rig.h"

#include <gtest/gtest.h>

#include "console/cp437.h"
#include "platform/program_exit.h"
#include "session/startup.h"

namespace zl::test {

namespace {
// C: is the rig's directory, so that nothing outside it is ever touched.
std::string driveMap(const TempDir& dir) {
  dir.write("zephlink.drv", "C: " + dir.path() + "\n");
  return dir.at("zephlink.drv");
}
}  // namespace

Rig::Rig()
    : realFiles(dir.path(), driveMap(dir)),
      platform{clock, waiter, console, files, printers, lines,
               [](const std::string& port) { return "Test line on " + port; }},
      session(platform) {
  waiter.addSource(keys);
}

Rig::~Rig() { waiter.stop(); }

void Rig::start() {
  waiter.start([this] {
    try {
      runProgram(session);
      exitStatus_ = 0;
    } catch (const ProgramExit& e) {
      exitStatus_ = e.status;
      exitMessage_ = e.message;
    }
  });
  if (auto failure = waiter.failure()) std::rethrow_exception(failure);
}

void Rig::runFor(double secs) {
  waiter.runFor(seconds(secs));
  if (auto failure = waiter.failure()) std::rethrow_exception(failure);
}

void Rig::type(std::string_view text) {
  for (char c : cp(text)) keys.push(Key(1, c));
}

void Rig::receiveLater(double secondsLater, std::string bytes) {
  waiter.at(clock.monotonic() + seconds(secondsLater),
            [this, bytes = std::move(bytes)] { wire.receive(bytes); });
}

std::string Rig::rowRaw(int r) const {
  std::string out;
  for (int c = 1; c <= ScreenModel::kMaxCols; ++c) out += static_cast<char>(console.charAt(r, c));
  return out;
}

std::string Rig::row(int r) const {
  std::string raw = rowRaw(r);
  while (!raw.empty() && (raw.back() == ' ' || raw.back() == '\0')) raw.pop_back();
  return cp437ToUtf8(raw);
}

std::string Rig::screenText() const {
  std::string out;
  for (int r = 1; r <= ScreenModel::kRows; ++r) {
    char label[16];
    std::snprintf(label, sizeof label, "%2d|", r);
    out += label + row(r) + "\n";
  }
  return out;
}

int Rig::findRow(std::string_view utf8) const {
  for (int r = 1; r <= ScreenModel::kRows; ++r)
    if (row(r).find(utf8) != std::string::npos) return r;
  return 0;
}

}  // namespace zl::test
