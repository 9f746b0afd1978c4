#pragma once
// The sending side of a transfer: blocks go out back to back, without
// waiting for acknowledgements; the loop that calls this reads the
// receiver's records between blocks. Lost and damaged blocks are repaired
// only by the receiver's requests after "DON".

namespace zl {

class Session;
class WmodemLink;
struct Transfer;

// Sends block `currentBlock` (the part past the end of the file as zero
// bytes) and moves on. After the last block of the range, or of the file,
// sends "DON", closes the file and waits between transfers ('?') with the
// records laid out for 512 again.
void sendNextBlock(Session& s, WmodemLink& link, Transfer& t);

}  // namespace zl
