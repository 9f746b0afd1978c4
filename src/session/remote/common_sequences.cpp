/*
 * Turns codes and sequences that two emulations share into actions, appended to the caller's list
 * in the order they are to be carried out. Nothing here touches the screen or keeps state between
 * calls. A false result means that nothing was appended, so the caller can go on with the same
 * list.
 */
#include "session/remote/common_sequences.h"

namespace zl {

using namespace term;

bool commonControl(char c, std::vector<Action>& out) {
  switch (c) {
    case 7:
      out.push_back(Bell{});
      return true;
    case 8:
      out.push_back(Backspace{});
      return true;
    case 9:
      out.push_back(Tab{1});
      return true;
    case 13:
      out.push_back(CarriageReturn{});
      return true;
    // Line feed (10) lands here too and is left to the caller.
    default:
      return false;
  }
}

bool commonEscape(char final, std::vector<Action>& out) {
  switch (final) {
    case 'D':
      out.push_back(Index{});
      return true;
    case 'E':
      // Next line has no action of its own: the return and the index together make it.
      out.push_back(CarriageReturn{});
      out.push_back(Index{});
      return true;
    case 'M':
      out.push_back(ReverseIndex{});
      return true;
    default:
      return false;
  }
}

bool commonSequence(const ControlSequence& seq, std::vector<Action>& out) {
  int n = seq.countAt(0);
  switch (seq.final) {
    case '@':
      out.push_back(InsertChars{n});
      return true;
    case 'A':
      out.push_back(CursorUp{n});
      return true;
    case 'B':
      out.push_back(CursorDown{n});
      return true;
    case 'C':
      out.push_back(CursorForward{n});
      return true;
    case 'D':
      out.push_back(CursorBack{n});
      return true;
    case 'G':
      out.push_back(CursorToColumn{n});
      return true;
    case 'd':
      out.push_back(CursorToRow{n});
      return true;
    case 'H':
    case 'f':
      out.push_back(CursorTo{n, seq.countAt(1)});
      return true;
    case 'J':
      // The number selects a part and is no count, so a missing one stays 0: ESC [ 2 J gives
      // EraseDisplay{2}.
      out.push_back(EraseDisplay{seq.param(0, 0)});
      return true;
    case 'K':
      out.push_back(EraseLine{seq.param(0, 0)});
      return true;
    case 'L':
      out.push_back(InsertLines{n});
      return true;
    case 'M':
      out.push_back(DeleteLines{n});
      return true;
    case 'P':
      out.push_back(DeleteChars{n});
      return true;
    case 'X':
      out.push_back(EraseChars{n});
      return true;
    case 'n':
      // A report number other than 5 or 6 appends nothing but still counts as read.
      if (seq.param(0, 0) == 5) out.push_back(Reply{"\x1b[0n"});
      if (seq.param(0, 0) == 6) out.push_back(ReportPosition{});
      return true;
    default:
      return false;
  }
}

}  // namespace zl
