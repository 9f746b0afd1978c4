#pragma once
// The file names that arrive in FileInfoRecords. A host does what its caller
// asks, unattended, so a name from the line may only name a file of this
// side's current drive and directory: no drive, no path, no "." or "..", no
// device, nothing that leads elsewhere. Names the local user types are not
// checked.

#include <optional>
#include <string>
#include <string_view>

namespace zl {

class Session;

// Why `name` (blanks and NULs already cut off its end) does not name a file
// of the current directory, as a text for both users that fits a
// StatusRecord; nothing when it does. Pure.
std::optional<std::string> nameRefusal(std::string_view name);

// nameRefusal(), then what the name stands for on the disk: an entry of that
// name that is there must be a plain file, not a link that may lead out of
// the directory, a directory or a device.
std::optional<std::string> remoteNameRefusal(Session& s, std::string_view name);

}  // namespace zl
