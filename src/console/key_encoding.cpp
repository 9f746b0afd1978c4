#include "console/key_encoding.h"

#include <array>

#include "console/cp437.h"
#include "console/keys.h"

namespace zl {

namespace {

// One row a key: what ANSI-BBS and VT102 send ("" for nothing of their
// own), for VT102 also in application mode. The PC sends none of these: its
// codes for the left and right arrows and Del are the command table's.
struct KeyBytes {
  std::uint8_t scan;
  std::string_view bbs, vt, vtApplication;
};

constexpr std::array<KeyBytes, 7> kKeys = {{
    {scan::kUp, "\x1b[A", "\x1b[A", "\x1bOA"},
    {scan::kDown, "\x1b[B", "\x1b[B", "\x1bOB"},
    {scan::kRight, "\x1b[C", "\x1b[C", "\x1bOC"},
    {scan::kLeft, "\x1b[D", "\x1b[D", "\x1bOD"},
    {scan::kEnd, "\x1b[K", "\x1b[F", "\x1bOF"},
    {scan::kIns, "\x1b[@", "\x1b[2~", "\x1b[2~"},
    {scan::kDel, "", "\x1b[3~", "\x1b[3~"},  // ANSI-BBS: DEL, as the PC
}};

}  // namespace

std::optional<std::string> keySequence(const TerminalModes& modes, int scanCode) {
  for (const KeyBytes& k : kKeys) {
    if (k.scan != scanCode) continue;
    std::string_view bytes;
    if (modes.emulation == Emulation::AnsiBbs) bytes = k.bbs;
    if (modes.emulation == Emulation::Vt102)
      bytes = modes.applicationCursorKeys ? k.vtApplication : k.vt;
    if (bytes.empty()) return std::nullopt;
    return std::string(bytes);
  }
  return std::nullopt;
}

std::string typedBytes(Emulation e, std::string_view cp437) {
  if (e != Emulation::Vt102) return std::string(cp437);
  std::string out;
  for (char c : cp437) {
    auto code = static_cast<unsigned char>(c);
    if (code < 0x80)
      out += c;
    else
      out += cp437Utf8(code);
  }
  return out;
}

std::string_view backspaceBytes(Emulation e) {
  return e == Emulation::Vt102 ? "\x7f" : "\b";
}

}  // namespace zl
