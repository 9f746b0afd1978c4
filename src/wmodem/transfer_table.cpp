/*
 * Turns typed answers into the fixed-width pieces of a table row and cuts a finished row back into
 * a request. Rows fill the table from the front, since the first empty one marks its end.
 */
#include "wmodem/transfer_table.h"

#include <algorithm>
#include <cstdlib>

#include "wmodem/records.h"

namespace zl {

std::string entryName(std::string_view name) {
  return fieldText(name, kFileNameWidth);
}

std::string entryNumber(std::string_view typed) {
  std::string kept(typed.substr(0, kNumberWidth));
  return std::string(kNumberWidth - kept.size(), '0') + kept;
}

std::string entryCount(std::string_view firstBlock, std::string_view lastBlock) {
  const long last = fieldNumber(lastBlock);
  // A last block of 0 stands for the rest of the file and gives "00000"; blocks 3 to 10 give
  // "00008".
  if (last == 0) return entryNumber("0");
  return entryNumber(std::to_string(std::labs(last - fieldNumber(firstBlock) + 1)));
}

int rowsInUse(const TransferTable& table) {
  const auto empty =
      std::find_if(table.begin(), table.end(), [](const std::string& row) { return row.empty(); });
  return static_cast<int>(empty - table.begin());
}

void removeRow(TransferTable& table, int n) {
  if (n < 1 || n > kTableRows) return;
  // The last row is cleared because moving leaves its old text unspecified; when `n` is the last
  // row, nothing moves.
  std::move(table.begin() + n, table.end(), table.begin() + n - 1);
  table.back().clear();
}

TransferRequest rowRequest(std::string_view row) {
  std::string text(row.substr(0, kEntryLength));
  // Padding a short row keeps the fixed columns within the text.
  text.resize(kEntryLength, ' ');
  const auto column = [&text](std::size_t from, std::size_t width) {
    return text.substr(from - 1, width);
  };
  return TransferRequest{.direction = text[20],
                         .fileName = column(1, kFileNameWidth),
                         .blockSize = column(22, kNumberWidth),
                         .firstBlock = column(27, kNumberWidth),
                         .blockCount = column(37, kNumberWidth),
                         .errorDetection = text[41]};
}

}  // namespace zl
