/*
 * Answers questions about an emulation from one constant table: its shown name, its phone book
 * word, its terminal type and the one that follows it on the switch key.
 */
#include "console/emulation.h"

#include <array>
#include <cctype>

namespace zl {

namespace {

struct EmulationNames {
  Emulation emulation;
  std::string_view shown;
  std::string_view word;
  std::string_view terminalType;
};

// One row an emulation, in the switch key's order.
constexpr std::array<EmulationNames, 3> kNames = {{
    {Emulation::Pc, "PC", "pc", "ANSI"},
    {Emulation::AnsiBbs, "ANSI-BBS", "ansi-bbs", "ANSI"},
    {Emulation::Vt102, "VT102", "vt102", "xterm"},
}};

// The enumerator's value is the row index, so the rows of kNames must stay in the order in which
// the enum declares them.
const EmulationNames& namesOf(Emulation e) {
  return kNames[static_cast<std::size_t>(e)];
}

// Only `a` is folded to lower case, so `b` must be lower case already, as the words in kNames are.
bool sameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
  return true;
}

}  // namespace

std::string_view emulationName(Emulation e) {
  return namesOf(e).shown;
}

std::optional<Emulation> emulationNamed(std::string_view word) {
  for (const EmulationNames& n : kNames)
    if (sameWord(word, n.word)) return n.emulation;
  return std::nullopt;
}

Emulation nextEmulation(Emulation e) {
  // From Vt102, row 2, (2 + 1) % 3 = 0 leads back to Pc.
  return kNames[(static_cast<std::size_t>(e) + 1) % kNames.size()].emulation;
}

std::string_view terminalTypeOf(Emulation e) {
  return namesOf(e).terminalType;
}

}  // namespace zl
