#pragma once
// The operation in which a failure arose, numbered as the error log and the
// fallback report show it. Numbers below the function key step (46) belong
// to start-up before that step.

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
  PromptOpen = 328,       // the transfer prompt opening its file
  PromptListing = 339,    // the transfer prompt's directory listing
  DumpOpen = 352,         // opening the screen dump file
  Transmit = 400,         // sending a file
  XmodemReceive = 450,    // the XMODEM receiver
  XmodemSend = 480,       // the XMODEM sender
  SettingsWrite = 520,    // writing the settings file for new defaults
  PrinterSettings = 570,  // applying the printer name and width
  DialOpen = 609,         // opening the port with a dial entry's parameters
  DialStrip = 615,        // turning a dial entry's strip codes into characters
  Wmodem = 1037,          // anywhere in a WMODEM exchange
};

inline int locationNumber(Location l) {
  return static_cast<int>(l);
}

}  // namespace zl
