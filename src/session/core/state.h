#pragma once
// The values in force while the program runs: those derived from the
// settings, and the flags and buffers of the running program.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "console/emulation.h"
#include "platform/clock.h"
#include "session/core/comm_params.h"

namespace zl {

// What the dialing commands keep from one use to the next.
struct DialingMemory {
  int dirPage = 0;  // the directory page shown last; 0 before the first Alt-D
  // Records 2 to 4 of the directory, as read at its last display.
  std::string dialCommand;
  std::string longDistPlus;
  std::string longDistMinus;
  std::string dialedName;            // the entry dialed last; empty after a manual dial
  std::string callStartTime = "--";  // hh:mm:ss of the last dial or connection
};

// Values derived from the settings by applySettings().
struct Derived {
  std::string commPortName = "COM1:";
  std::string commInitText = ",CS,DS";
  bool defaultEcho = false;
  bool defaultMessages = false;
  std::array<std::string, 3> defaultStrip{};  // one character each
  int defaultStripCount = 0;
  std::array<std::string, 3> defaultReplace{};  // empty or one character
  std::string defaultPacing;
  std::string defaultOpenString = "COM1:1200,N,8,1,CS,DS";
  CommParams defaultComm;  // the parameters of defaultOpenString
  // The line settings ("Baud rate" ... "Comm. init.") whose values the port
  // would refuse: the template's values are in force in their place.
  std::vector<int> refusedSettings;
  // What goes in front of the program's own file names: "Default drive", or
  // nothing (the start directory) when that drive cannot be used.
  std::string fileDrive;
  std::string defFilePath = "ra-comm.def";
  std::string dirFilePath = "ra-comm.dir";
  std::string keyFilePath = "ra-comm.key";
  std::string errorLogPath = "ZLK-ERR.DOC";
  std::string screendumpPath = "SCRNDUMP.ZLK";
  int redialDelaySeconds = 30;
  std::string connectText = "CONNECT";
  bool line25HelpOn = false;
  std::string printPortName = "LPT1:";
  std::string printInitString;
  std::string modemInitLine = "\r";
  std::string crSubstChar = "}";
  int lsrPort = 0x3FD;
  int lcrPort = 0x3FB;
  int msrPort = 0x3FE;
};

// What a transmit sends, chosen by the options after "=" at the prompt.
enum class TransmitKind {
  Text,    // plain text, shown as it goes, up to the first Ctrl-Z
  Binary,  // =B: every byte, nothing shown
  Paced,   // =P: text line by line, each after a pause or the remote's prompt
  Xmodem,  // =X
};

// How a receive takes the file.
enum class ReceiveKind {
  Capture,  // everything arriving, appended to the file
  Xmodem,   // =X
};

struct SessionState {
  // Line and conversation.
  CommParams comm;
  std::string portOpenString;
  bool echoOn = false;
  bool messagesOn = false;
  int stripCount = 0;
  std::array<std::string, 3> stripChars{};
  std::array<std::string, 3> replaceChars{};
  std::string pacingSpec;
  std::size_t bufferSize = 4096;

  // Colours in force (settings 20-22, changed by escape sequences).
  int fgColour = 7;
  int bgColour = 0;
  int highColour = 15;
  int alarmColumn = 70;

  // Terminal loop.
  bool printerOn = false;
  std::string printBuffer;
  int lineColumn = 0;
  bool soundOff = false;
  bool graphicsOff = false;
  bool xoffSent = false;
  // The remote's tone or music sounds until then (monotonic): the bytes it
  // sent after it wait, keys do not.
  std::optional<Duration> remoteSoundUntil;
  int ansiBold = 0;
  int ansiBlink = 0;
  // The emulation in force and what its host asked of the keys and cursor.
  TerminalModes terminal;

  // Keys and commands.
  int scanCode = 0;  // of the command key being run
  std::string statusText;
  int savedRow = 1;
  int savedCol = 1;
  std::string inputLine;
  std::array<std::string, 40> functionKeys{};
  std::array<std::string, 10> tempAltKeys{};
  // The temporary Alt key editor: it owns the keys from Shift-Tab to Enter,
  // also while the terminal loop handles a burst for it.
  bool altEditActive = false;
  bool altPromptPending = false;
  bool altKeysShown = false;
  std::string altEditText;
  int altKeyNumber = 1;  // 1-10, 10 being Alt-0
  // The shift state the function key directory shows (1-4; 0 before its
  // first use).
  int keyPage = 0;
  std::string redialNumber;
  DialingMemory dialing;

  // Drive and directory.
  std::string currentDrive = "C:";
  std::string currentDir;
  // The drive and directory current at start-up, such as C:\HOME\ANN; empty
  // when start-up could not learn them.
  std::string startDir;

  // Start-up.
  CalendarDate startDate;  // today at start-up (the seconds clock counts from it)
  bool firstPass = true;
  // A "Default drive" that start-up could not use: the program's files are
  // in the start directory while it is the setting's value.
  std::string unusableDrive;
  // What the program has to tell at the next proceed line (notices.h).
  std::vector<std::string> notices;
  // The failure handled last, by its code and location number, so that one
  // that comes back is known; cleared when start-up gets through.
  int lastFailureCode = 0;
  int lastFailureLocation = 0;
  double callStartSeconds = 0;

  // Transfers.
  bool captureActive = false;
  std::string captureFile;
  ReceiveKind receiveKind = ReceiveKind::Capture;
  std::string captureStatus;
  bool transmitActive = false;
  TransmitKind transmitKind = TransmitKind::Text;
  std::string transmitFile;
  std::string transmitStatus;
  std::string fileSpec;
  std::string lastReceiveSpec;
  std::string lastTransmitSpec;
  std::string lastViewSpec;
  bool pacingOffered = false;
  std::string pacingText;
  double pacingValue = 0;
  double rxTimeoutTicks = 72;  // an XMODEM receive's wait limit, as the options set it
  std::string listDrive;
  // The counters and frames of a transfer belong to the object that runs
  // it: the terminal loop's Transmitter, the XMODEM receiver and sender.

  // WMODEM values that outlive an exchange: the invalid record types of the
  // whole run (the fifth cancels), and the receiver's pause ("PAU" sent, no
  // "OKA" since), which carries over to the next file and exchange.
  int wmodemInvalidTypes = 0;
  bool wmodemPaused = false;
  // The WMODEM transfer table (Alt-N): 40 rows of 42 characters, rows
  // 1..wmodemEntryCount in use, an empty text an empty row. It keeps its
  // rows from one use of the menu to the next.
  std::array<std::string, 40> wmodemTable{};
  int wmodemEntryCount = 0;
};

}  // namespace zl
