#pragma once
// The script of the modem simulator: what it answers to each dial, in turn.
//
//   script  = answer { ("," | ";" | line end) answer }     "#" starts a comment
//   answer  = outcome { option }                           words in any case
//   outcome = BUSY | NO CARRIER | NO ANSWER | NO DIALTONE | ERROR
//           | SILENCE                no answer at all
//           | CONNECT [speed]        a call; "CONNECT 2400" (the speed is left out at 300 and
//           below)
//   option  = xN                     the same answer to N dials in a row
//           | after MS               the answer begins MS milliseconds after the dial
//           | split N MS             the result text goes in two writes: its first N
//                                    bytes, the rest MS milliseconds later
//           | relay PORT             (CONNECT) the remote is the TCP server at
//                                    127.0.0.1:PORT; a refused connection answers BUSY
//           | echo                   (CONNECT) the remote echoes what it is sent (the default)
//           | send "TEXT"            (CONNECT) the remote sends TEXT as the call begins;
//                                    \r \n \t \\ \" and \xHH stand for their bytes
//
// Once the script is used up its last answer is given again.
//
//   BUSY x2, CONNECT 2400 split 6 200 send "Welcome\r\n"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "serial/modem/result_code.h"

namespace zl::modemsim {

struct Answer {
  enum class Kind { Result, Silence, Connect };
  enum class Remote { Echo, Relay };

  Kind kind = Kind::Result;
  ResultCode result = ResultCode::NoCarrier;  // Kind::Result
  long speed = 0;                             // Kind::Connect
  Duration after{};
  std::size_t splitAt = 0;  // 0: one write
  Duration splitPause{};
  Remote remote = Remote::Echo;
  int relayPort = 0;
  std::string greeting;  // sent by the remote as the call begins
  bool operator==(const Answer&) const = default;
};

struct Script {
  std::vector<Answer> answers;  // one per dial, repeats expanded; never empty
};

struct ScriptParse {
  std::optional<Script> script;
  std::string error;  // what is wrong and where, when script is empty
};

ScriptParse parseScript(std::string_view text);

}  // namespace zl::modemsim
