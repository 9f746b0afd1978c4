#pragma once
// The line parameters in force: speed and framing as numbers.

#include <optional>
#include <string>
#include <string_view>

namespace zl {

struct CommParams {
  long baud = 1200;
  char parity = 'N';  // N, E, O, S, M
  int dataBits = 8;
  int stopBits = 1;

  // "1200,N,8,1", as an open string takes them.
  std::string text() const;
  bool operator==(const CommParams&) const = default;
};

// The parameters of a "baud,parity,data bits,stop bits" text, read as the
// port's open string reads them: blanks around an item are ignored, a blank
// item takes the open string's default. Nothing when the open string would
// refuse the text.
std::optional<CommParams> readCommParams(std::string_view text);

}  // namespace zl
