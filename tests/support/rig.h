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
#include "serial/modem/built_in_modem.h"
#include "serial/modem/socket_connector.h"
#include "serial/returning_line.h"
#include "session/core/session.h"
#include "support/fake_line.h"
#include "support/fake_printer.h"
#include "support/fault_file_system.h"
#include "support/recording_sound.h"
#include "support/scripted_keys.h"
#include "support/temp_dir.h"
#include "support/virtual_clock.h"
#include "support/virtual_waiter.h"

namespace zl::test {

// What the port names open: the fake wire, or the real built-in modem
// (on the rig's virtual clock, with real loopback sockets).
enum class RigLine { Fake, BuiltInModem };

class RigLineOpener final : public LineOpener {
 public:
  RigLineOpener(FakeWire& wire, const Clock& clock, const std::string& dir, RigLine kind);
  ~RigLineOpener() override;
  std::unique_ptr<LineDevice> open(const OpenSpec& spec) override;
  BuiltInModem* modem() { return modem_.get(); }

 private:
  FakeLineOpener fake_;
  std::unique_ptr<SocketConnector> network_;
  std::unique_ptr<BuiltInModem> modem_;
};

class Rig {
 public:
  // `moreDrives`: letters mapped, beside C:, each to a directory of its own
  // ("B-drive" for B) made in the rig's directory.
  explicit Rig(RigLine line = RigLine::Fake, std::string_view moreDrives = {});
  ~Rig();

  // Before start(): files of the program's start directory (drive C:).
  void writeFile(const std::string& name, const std::string& bytes) { dir.write(name, bytes); }
  std::string readFile(const std::string& name) const { return dir.read(name); }
  bool fileExists(const std::string& name) const { return dir.exists(name); }

  // Start-up, then the terminal loop until it waits.
  void start();
  // start(), then a clear screen, and nothing sent or sounded so far.
  void startClean();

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
  // Runs until `done` holds, waiting for real descriptors (loopback sockets)
  // between runs; false when it did not come within `cap`.
  bool runUntil(const std::function<bool()>& done,
                std::chrono::milliseconds cap = std::chrono::seconds(10));
  bool runUntilText(std::string_view utf8,
                    std::chrono::milliseconds cap = std::chrono::seconds(10)) {
    return runUntil([&] { return findRow(utf8) != 0; }, cap);
  }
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
  std::string row(int r) const;       // UTF-8, trailing blanks removed
  std::string shownRow(int r) const;  // as row(), what the user sees (the scrollback view)
  std::string rowRaw(int r) const;    // CP437 codes of all columns
  std::string screenText() const;     // rows 1-25, for failure messages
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
  RigLineOpener lines;
  ReturningLineOpener returningLines;  // what the session opens, as in the program
  Platform platform;
  Session session;

 private:
  int exitStatus_ = -1;
  std::string exitMessage_;
};

}  // namespace zl::test
