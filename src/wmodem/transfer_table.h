#pragma once
// The WMODEM transfer table: up to 40 rows, each one text of 42 characters
// that says what one transfer of an exchange moves:
//
//   columns  1-20  file name, upper case, padded with blanks
//            21    S send, R receive
//            22-26 block size    27-31 first block    32-36 last block
//            37-41 block count (0: to the end of the file)
//            42    error detection, Y or N
//
// The numbers are kept as typed, padded on the left with zeros to five
// characters. Rows in use are rows 1..count; an empty row is an empty text.
// Pure: the menu (table_menu.h) asks for the fields and keeps the table in
// the session, which lives for the whole run.

#include <array>
#include <string>
#include <string_view>

#include "wmodem/transfer_request.h"

namespace zl {

inline constexpr int kTableRows = 40;
inline constexpr std::size_t kEntryLength = 42;
using TransferTable = std::array<std::string, kTableRows>;

// The fields of a row that the standard defaults give: block size 512, from
// block 1, all blocks, error detection on.
inline constexpr std::string_view kStandardFields = "00512000010000000000Y";

// The name as a row keeps it: cut or padded with blanks to 20 characters.
std::string entryName(std::string_view name);
// A typed number as a row keeps it: padded on the left with zeros to five
// characters; a longer text keeps its first five.
std::string entryNumber(std::string_view typed);
// The block count of a row: 0 when the last block is 0 (to the end of the
// file), else last - first + 1 without its sign.
std::string entryCount(std::string_view firstBlock, std::string_view lastBlock);

// The rows in use: those before the first empty row.
int rowsInUse(const TransferTable& table);
// Empties row `n` (1-40) and moves every later row up by one, in order.
void removeRow(TransferTable& table, int n);

// The transfer a row asks for, by its columns.
TransferRequest rowRequest(std::string_view row);

}  // namespace zl
