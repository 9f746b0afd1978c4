#pragma once
// The transfer prompt's "?" directory listing and "//" free space line.

namespace zl {

class Session;

// Lists the files that fileSpec (beginning with "?") names, in columns, then
// the free space line of their drive. A listing that finds nothing goes to
// the error handler, which resumes at the end of the listing.
void listFiles(Session& s);
// "Free space on drive C: is 1234  bytes." for listDrive.
void showFreeSpace(Session& s);

}  // namespace zl
