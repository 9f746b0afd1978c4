#pragma once
// Where the terminal loop goes on. Every command returns one of these instead
// of calling the loop, so the stack never grows with the commands run.

#include <string>

namespace zl {

enum class Entry {
  LoopTop,           // pass start
  HandleKey,         // key handling from its first step, with `key`
  TypeText,          // the width alarm step, with `key` (typed text)
  ReceiveBurst,      // the receive steps
  KeyDuringReceive,  // the key check at the end of a handled character
  StartupSettings,   // start-up again from reading the settings file
  StartupKeys,       // start-up again from loading the function keys
  Exit,              // leave the program
};

struct Next {
  Entry entry = Entry::LoopTop;
  std::string key;

  static Next top() { return {Entry::LoopTop, {}}; }
  static Next exit() { return {Entry::Exit, {}}; }
  static Next receive() { return {Entry::ReceiveBurst, {}}; }
  static Next handleKey(std::string k) { return {Entry::HandleKey, std::move(k)}; }
  static Next typeText(std::string k) { return {Entry::TypeText, std::move(k)}; }
};

}  // namespace zl
