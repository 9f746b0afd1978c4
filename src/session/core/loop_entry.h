#pragma once
// Where the terminal loop goes on. Every step and every command returns one
// of these instead of calling the loop, and the loop driver carries it out,
// so the stack never grows with the commands run.

#include <string>

#include "console/keys.h"

namespace zl {

enum class Entry {
  LoopTop,          // pass start
  HandleKey,        // key handling from its first step, with `key`
  TypeText,         // the width alarm, echo, printer copy and send of `text`
  ReceiveBurst,     // the receive steps
  StartTransmit,    // the transmit of the file the transfer prompt has opened
  LineParameters,   // the line parameters menu, entered from the transfer prompt
  WmodemTransfer,   // the WMODEM exchange of the transfer prompt's "=N"
  StartupSettings,  // start-up again from reading the settings file
  StartupKeys,      // start-up again from loading the function keys
  Exit,             // leave the program
};

struct Next {
  Entry entry = Entry::LoopTop;
  Key key{};
  std::string text{};

  static Next top() { return {Entry::LoopTop}; }
  static Next exit() { return {Entry::Exit}; }
  static Next receive() { return {Entry::ReceiveBurst}; }
  static Next handleKey(Key k) { return {Entry::HandleKey, std::move(k)}; }
  static Next typeText(std::string t) { return {Entry::TypeText, {}, std::move(t)}; }
  static Next startTransmit() { return {Entry::StartTransmit}; }
  static Next lineParameters() { return {Entry::LineParameters}; }
  static Next wmodemTransfer() { return {Entry::WmodemTransfer}; }
  static Next startupSettings() { return {Entry::StartupSettings}; }
  static Next startupKeys() { return {Entry::StartupKeys}; }
};

}  // namespace zl
