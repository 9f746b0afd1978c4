#pragma once
// The directory editor, below the page shown: revise an entry of the page,
// change the dialing command or a long distance prefix, or clear a range of
// entries. Every way out leads back to the directory display.

namespace zl {

class Session;
class DirectoryStore;

// The revise prompt and what is chosen there.
void reviseDirectory(Session& s, DirectoryStore& dir);

}  // namespace zl
