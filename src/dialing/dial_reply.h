#pragma once
// The reply typed at the dialing directory prompt, and the numbers that the
// long distance prefixes make of what is dialed.

#include <string>
#include <string_view>

#include "session/core/state.h"

namespace zl {

struct DialReply {
  enum class Kind { Revise, NextPage, PreviousPage, Exit, Manual, Entry };
  Kind kind = Kind::Entry;
  bool plus = false;   // a leading "+": the "+#" prefix goes in front
  bool minus = false;  // then a leading "-": the "-#" prefix goes in front of that
  std::string text;    // upper-cased, without the prefixes
  int entry = 0;       // Kind::Entry: the value of the text, in range or not
};

DialReply parseDialReply(std::string_view typed);

// The entry's number with the prefixes the reply asked for: "+#" in front of
// it, then "-#" in front of the result.
std::string withLongDistance(const std::string& number, const DialReply& reply,
                             const DialingMemory& memory);

// A number typed by hand: with a leading "+" the "+#" prefix replaces it, with
// a leading "-" the "-#" prefix.
std::string manualNumber(const std::string& typed, const DialingMemory& memory);

}  // namespace zl
