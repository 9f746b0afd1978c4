#pragma once
// The control words a StatusRecord carries, their texts on the line, and
// the fixed messages sent with them.

#include <optional>
#include <string>
#include <string_view>

namespace zl {

// In the order a received word is compared.
enum class ControlWord {
  kEsc,  // the Esc cancel: both sides leave WMODEM
  kCan,  // the End cancel: the receiving side ends the current file only
  kCon,  // the receiver has the whole file
  kPau,  // the receiver's buffer is filling: wait
  kDon,  // the sender has sent its last block
  kMes,  // a message for the other user
  kOka,  // the receiver's buffer has emptied: go on
};

struct ControlWordText {
  ControlWord word;
  std::string_view text;
};

inline constexpr ControlWordText kControlWords[] = {
    {ControlWord::kEsc, "ESC"}, {ControlWord::kCan, "CAN"}, {ControlWord::kCon, "CON"},
    {ControlWord::kPau, "PAU"}, {ControlWord::kDon, "DON"}, {ControlWord::kMes, "MES"},
    {ControlWord::kOka, "OKA"},
};

std::string_view wireText(ControlWord word);
// The word of a received controlWord field; nothing for any other text
// (such a record is shown and otherwise ignored).
std::optional<ControlWord> controlWordOf(std::string_view field);

inline constexpr std::string_view kEscCancelText = "USER has requested a ESC cancel of WMODEM.";
inline constexpr std::string_view kEndCancelText = "USER has canceled WMODEM ";
inline constexpr std::string_view kBufferOkayText = "Buffer now okay.  Requesting more.";
inline constexpr std::string_view kOverflowText =
    "I have an overflow here ... I will attempt recovery";
// The "PAU" message at a fill level of `percent`.
std::string bufferFullText(int percent);

}  // namespace zl
