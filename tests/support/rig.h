#pragma once
// Runs the whole program in-process on test doubles and virtual time. A test
// types keys and feeds received bytes, runs the program until it waits with
// nothing to do, then looks at the screen, the line, the sounds and the files,
// and goes on with the same run.
//
//   Rig rig;
//   rig.start();                      // start-up, up to the terminal loop
//   rig.type("ab");
//   rig.run();
//   EXPECT_EQ(rig.wire.takeSent(), "ab");

#include <memory>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/keys.h"
#include "platform/dos_file_system.h"
#include "session/session.h"
#include "support/fake_line.h"
#include "support/fake_printer.h"
#include "support/fault_file_system.h"
#include "support/recording_sound.h"
#include "support/scripted_keys.h"
#include "support/temp_dir.h"
#include "support/virtual_clock.h"
#include "support/virtual_waiter.h"

namespace zl::test {

class Rig {
 public:
  Rig();
  ~Rig();

  // Before start(): files of the program's start directory (drive C:).
  void writeFile(const std::string& name, const std::string& bytes) { dir.write(name, bytes); }
  std::string readFile(const std::string& name) const { return dir.read(name); }
  bool fileExists(const std::string& name) const { return dir.exists(name); }

  // Start-up, then the terminal loop until it waits.
  void start();

  // Keys: each UTF-8 character of `text` as one key (CP437), Enter as "\r".
  void type(std::string_view text);
  void press(std::uint8_t scanCode) { keys.push(extendedKey(scanCode)); }
  void key(const Key& k) { keys.push(k); }
  // Bytes that arrive on the line now, or `secondsLater`.
  void receive(std::string_view bytes) { wire.receive(bytes); }
  void receiveLater(double secondsLater, std::string bytes);

  // Runs until the program waits for input that is not there.
  void run() { runFor(0); }
  // Runs letting virtual time pass up to `secs` more.
  void runFor(double secs);
  // Types, then runs.
  void typeAndRun(std::string_view text) {
    type(text);
    run();
  }
  void pressAndRun(std::uint8_t scanCode) {
    press(scanCode);
    run();
  }

  // The screen.
  std::string row(int r) const;             // UTF-8, trailing blanks removed
  std::string rowRaw(int r) const;          // CP437 codes of all columns
  std::string screenText() const;           // rows 1-25, for failure messages
  int charAt(int r, int c) const { return console.charAt(r, c); }
  int fg(int r, int c) const { return console.attrAt(r, c) & 15; }
  int bg(int r, int c) const { return (console.attrAt(r, c) >> 4) & 7; }
  bool blink(int r, int c) const { return console.attrAt(r, c) & 0x80; }
  int cursorRow() const { return console.cursorRow(); }
  int cursorCol() const { return console.cursorColumn(); }
  // The first row (from 1) whose text contains `utf8`, 0 when none.
  int findRow(std::string_view utf8) const;

  double now() const { return toSeconds(clock.monotonic()); }
  bool finished() const { return waiter.finished(); }
  // The exit status when the program ended by ProgramExit, else -1.
  int exitStatus() const { return exitStatus_; }
  std::string exitMessage() const { return exitMessage_; }

  TempDir dir;
  VirtualClock clock;
  VirtualWaiter waiter{clock};
  ScriptedKeys keys;
  RecordingSound sound{clock};
  ScreenModel screen;
  Console console{screen, keys, sound, waiter};
  DosFileSystem realFiles;
  FaultFileSystem files{realFiles};
  FakePrinters printers;
  FakeWire wire;
  FakeLineOpener lines{wire};
  Platform platform;
  Session session;

 private:
  int exitStatus_ = -1;
  std::string exitMessage_;
};

}  // namespace zl::test
