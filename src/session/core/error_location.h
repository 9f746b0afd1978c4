#pragma once
// Where a failure arose, and where the program may go on after it.
//
// A Location is the operation in which a failure arose, numbered as the
// error log and the fallback report show it. A Resume is where the program
// goes on. Each location states the resumes the error decision can give
// there, and which of them the failing step takes itself; the others travel
// to the loop driver (resumeLoop()).

#include <cstdint>
#include <initializer_list>
#include <span>

namespace zl {

enum class Location : int {
  StartupDrive = 12,      // finding the current drive and directory
  SettingsRead = 18,      // reading the settings file at start-up
  SettingsTemplate = 20,  // writing the settings template at start-up
  FunctionKeys = 46,      // loading the function keys at start-up
  PortOpen = 50,          // opening the serial port at start-up
  TerminalLoop = 100,     // the terminal loop's line and screen work
  PrinterEcho = 107,      // the printer copy of the terminal loop
  Capture = 110,          // writing a received character to the capture file
  PrinterOn = 161,        // switching printer copy on
  DriveChange = 177,      // the drive and directory change
  Hangup = 190,           // reopening the port for hangup and parameters
  ViewLine = 296,         // reading a line of a viewed file
  ViewPrint = 297,        // the printer copy of a viewed line
  DeleteFile = 300,       // showing the first lines of a file and deleting it
  RenameFile = 310,       // renaming a file
  PromptOpen = 328,       // the transfer prompt opening its file
  PromptListing = 339,    // the transfer prompt's directory listing
  DumpOpen = 352,         // opening the screen dump file
  DumpWrite = 354,        // writing and closing the screen dump file
  Transmit = 400,         // sending a file
  KeyDirectory = 430,     // the function key directory's work on the key file
  XmodemReceive = 450,    // the XMODEM receiver
  XmodemSend = 480,       // the XMODEM sender
  SettingsWrite = 520,    // writing the settings file for new defaults
  PrinterSettings = 570,  // applying the printer name and width
  DialDirectory = 600,    // opening the dialing directory file
  DialOpen = 609,         // opening the port with a dial entry's parameters
  DialStrip = 615,        // turning a dial entry's strip codes into characters
  Wmodem = 1037,          // anywhere in a WMODEM exchange
  WmodemOpen = 1038,      // opening the file of a WMODEM transfer
};

constexpr int locationNumber(Location l) {
  return static_cast<int>(l);
}

// Numbers below the function key step (46) belong to start-up before it.
constexpr bool beforeFunctionKeys(Location l) {
  return locationNumber(l) < locationNumber(Location::FunctionKeys);
}

// Every number above 1036 is a step of the WMODEM exchange.
constexpr bool inWmodem(Location l) {
  return locationNumber(l) > 1036;
}

enum class Resume {
  Retry,             // do the failed step again
  Skip,              // leave the failed step out and go on
  LoopTop,           // the top of the terminal loop
  StartupSettings,   // start-up, reading the settings file
  StartupKeys,       // start-up, loading the function keys (screen cleared)
  SettingsTemplate,  // load the settings template and write it
  PromptStart,       // the transfer prompt from its first step
  ListingEnd,        // the transfer prompt after its listing
  XmodemStartWait,   // the XMODEM start wait (receive or send)
  XmodemCancel,      // the XMODEM receiver's cancel
  StopReceive,       // end the capture
  DumpEnd,           // the end of the screen dump
  WmodemReader,      // the WMODEM record reader, empty
  WmodemOverflow,    // the WMODEM receiver's overflow recovery
  WmodemEscCancel,   // the WMODEM Esc cancel
  DirectoryRevise,   // the dialing directory editor's revise prompt
  DriveChange,       // the drive change again with the previous drive
  ViewLineCount,     // the view's line count
  StartDirectory,    // the failed step again, the program's files in the start directory
};

inline constexpr int kResumeCount = 19;
static_assert(static_cast<int>(Resume::StartDirectory) + 1 == kResumeCount);

class ResumeSet {
 public:
  constexpr ResumeSet() = default;
  constexpr ResumeSet(std::initializer_list<Resume> resumes) {
    for (Resume r : resumes) bits_ |= bit(r);
  }
  constexpr bool has(Resume r) const { return (bits_ & bit(r)) != 0; }
  constexpr bool empty() const { return bits_ == 0; }
  constexpr ResumeSet operator|(ResumeSet o) const { return ResumeSet(bits_ | o.bits_); }
  constexpr ResumeSet operator-(ResumeSet o) const { return ResumeSet(bits_ & ~o.bits_); }
  constexpr bool within(ResumeSet o) const { return (bits_ & ~o.bits_) == 0; }
  constexpr bool operator==(const ResumeSet&) const = default;

 private:
  constexpr explicit ResumeSet(std::uint32_t bits) : bits_(bits) {}
  static constexpr std::uint32_t bit(Resume r) { return std::uint32_t{1} << static_cast<int>(r); }
  std::uint32_t bits_ = 0;
};

// The resumes the loop driver carries out. Every other resume names a place
// inside the step that failed, so only that step can take it.
inline constexpr ResumeSet kLoopResumes = {
    Resume::LoopTop,     Resume::Skip,    Resume::StartupSettings, Resume::StartupKeys,
    Resume::StopReceive, Resume::DumpEnd, Resume::WmodemEscCancel};

struct LocationResumes {
  Location where;
  ResumeSet gives;  // every resume the error decision can give here
  ResumeSet local;  // those the failing step takes itself; the rest travel
  constexpr ResumeSet travels() const { return gives - local; }
};

// One row per location, in the order of their numbers.
std::span<const LocationResumes> locationResumes();
LocationResumes resumesAt(Location where);

}  // namespace zl
