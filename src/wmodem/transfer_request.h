#pragma once
// One file transfer as the side that starts it asks for it: a row of the
// transfer table or the transfer prompt's "=N".

#include <string>

namespace zl {

struct TransferRequest {
  char direction = 'S';  // 'S': this side sends the file, 'R': it receives it
  std::string fileName{};
  // The numbers as texts, as they go into the FileInfoRecord: five digits
  // with leading zeros for a table row ("00512"), "512" and "1" at the prompt.
  std::string blockSize = "512";
  std::string firstBlock = "1";
  std::string blockCount = "0";  // 0: up to the end of the file
  char errorDetection = 'Y';
};

}  // namespace zl
