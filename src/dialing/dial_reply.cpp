/*
 * Splits a directory prompt reply into signs and a command or entry number, and puts long distance
 * prefixes before numbers.
 */
#include "dialing/dial_reply.h"

#include "session/core/settings.h"

namespace zl {

DialReply parseDialReply(std::string_view typed) {
  DialReply r;
  r.text = toUpper(typed);
  if (r.text.starts_with('+')) {
    r.plus = true;
    r.text.erase(0, 1);
  }
  // Looks at what the plus left, so "+-5" sets both flags and gives entry 5, while "-+5" keeps
  // "+5" as its text.
  if (r.text.starts_with('-')) {
    r.minus = true;
    r.text.erase(0, 1);
  }
  using K = DialReply::Kind;
  if (r.text == "R")
    r.kind = K::Revise;
  else if (r.text == "F")
    r.kind = K::NextPage;
  else if (r.text == "B")
    r.kind = K::PreviousPage;
  else if (r.text == "X")
    r.kind = K::Exit;
  else if (r.text == "M")
    r.kind = K::Manual;
  else
    r.entry = textInt(r.text);
  return r;
}

std::string withLongDistance(const std::string& number, const DialReply& reply,
                             const DialingMemory& memory) {
  std::string out = number;
  if (reply.plus) out = memory.longDistPlus + out;
  if (reply.minus) out = memory.longDistMinus + out;
  return out;
}

std::string manualNumber(const std::string& typed, const DialingMemory& memory) {
  // One sign is replaced here, unlike in a directory reply: "+-5" becomes the plus prefix and
  // "-5".
  if (typed.starts_with('+')) return memory.longDistPlus + typed.substr(1);
  if (typed.starts_with('-')) return memory.longDistMinus + typed.substr(1);
  return typed;
}

}  // namespace zl
