/*
 * Holds a table of 26 drives, each with an optional host root and its own current directory as a
 * list of names below that root. The constructor fills the roots from the mappings and then picks
 * the current drive from where the program started. Names are resolved by applying them to a
 * current directory and walking down from the root, matching one level at a time against the disk.
 * Lookups pass through drive(), which throws for a letter without a root.
 */
#include "platform/drives.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <memory>

#include "platform/dos_path.h"
#include "platform/host_dir.h"
#include "platform/platform_error.h"
#include "platform/wildcard.h"

namespace zl {
namespace {

// realpath with a null buffer allocates the result with malloc, so free is its deleter. Gives
// nothing for a path that is missing or not a directory.
std::optional<std::string> canonical(const std::string& path) {
  std::unique_ptr<char, decltype(&free)> real(realpath(path.c_str(), nullptr), &free);
  if (!real) return std::nullopt;
  struct stat st {};
  if (stat(real.get(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
  return std::string(real.get());
}

// The root "/" already ends in a slash, so "/" and "A" give "/A", not "//A".
std::string join(const std::string& dir, const std::string& name) {
  return dir.ends_with('/') ? dir + name : dir + "/" + name;
}

// The entry of `dir` that `name` stands for: itself when it exists, else the
// first entry equal to it without regard to case, else `name` (a new file).
std::string matchEntry(const std::string& dir, const std::string& name) {
  struct stat st {};
  if (lstat(join(dir, name).c_str(), &st) == 0) return name;
  HostDir d = openHostDir(dir);
  // A directory that is missing or unreadable offers no entries, so names below it pass through as
  // written.
  if (!d) return name;
  std::string best;
  while (const dirent* e = readdir(d.get())) {
    std::string_view entry = e->d_name;
    // Taking the lowest name makes the choice independent of the order readdir returns. best holds
    // a copy, since the entry's memory may be reused by the next readdir.
    if (sameLetters(entry, name) && (best.empty() || dosNameLess(entry, best))) best = entry;
  }
  return best.empty() ? name : best;
}

// Names of `path` below `root`, or nothing when `root` does not hold it.
std::optional<std::vector<std::string>> partsBelow(const std::string& root,
                                                   const std::string& path) {
  // The closing slash keeps "/home/ann" from holding "/home/anna".
  std::string prefix = root.ends_with('/') ? root : root + "/";
  if (path != root && !path.starts_with(prefix)) return std::nullopt;
  std::vector<std::string> parts;
  if (path == root) return parts;
  std::string_view rest = std::string_view(path).substr(prefix.size());
  while (!rest.empty()) {
    auto cut = rest.find('/');
    if (cut != 0) parts.emplace_back(rest.substr(0, cut));
    rest = cut == std::string_view::npos ? std::string_view{} : rest.substr(cut + 1);
  }
  return parts;
}

}  // namespace

Drives::Drives(const std::string& startDir, const std::vector<DriveMapping>& mappings) {
  drives_[index('C')].root = "/";
  std::string start = canonical(startDir).value_or(startDir);
  std::array<bool, 26> mapped{};
  for (const auto& m : mappings) {
    // A relative host directory is taken from the start directory, not from the process's later
    // working directory.
    auto root = canonical(m.hostDir.starts_with('/') ? m.hostDir : join(start, m.hostDir));
    if (!root) continue;
    // When a letter is mapped twice, the later valid line wins.
    drives_[index(m.letter)].root = root;
    mapped[index(m.letter)] = true;
  }
  std::size_t bestLength = 0;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const auto& root = drives_[index(letter)].root;
    // The longest root holding the start wins: for /home/ann/work, a drive on /home/ann (9) beats
    // one on /home (5). On a tie the earlier letter stays.
    if (mapped[index(letter)] && partsBelow(*root, start) && root->size() > bestLength) {
      bestLength = root->size();
      current_ = letter;
    }
  }
  // The program's own files live where it was started, so a C: line that
  // would hide the start directory gives way to the host root.
  if (bestLength == 0) drives_[index('C')].root = "/";
  auto& home = drives_[index(current_)];
  // When the start is not below the root, as with one that could not be made canonical, the drive
  // begins at its root.
  home.dir = partsBelow(*home.root, start).value_or(std::vector<std::string>{});
}

// Gives a valid index only for a letter, so callers check present first or pass a letter already
// known to be 'A' to 'Z'.
std::size_t Drives::index(char letter) {
  return static_cast<std::size_t>(asciiUpper(letter) - 'A');
}

bool Drives::present(char letter) const {
  char up = asciiUpper(letter);
  return up >= 'A' && up <= 'Z' && drives_[index(up)].root.has_value();
}

void Drives::select(char letter) {
  if (present(letter)) current_ = asciiUpper(letter);
}

const Drives::Drive& Drives::drive(char letter) const {
  if (!present(letter))
    throw PlatformError(ErrorCode::DiskNotReady, std::string("no drive ") + letter + ":");
  return drives_[index(letter)];
}

const std::vector<std::string>& Drives::currentDir(char letter) const {
  return drive(letter).dir;
}

void Drives::setCurrentDir(char letter, std::vector<std::string> parts) {
  // Called only for its throw when the drive is not there.
  drive(letter);
  drives_[index(letter)].dir = std::move(parts);
}

// Joins the names exactly as given, so they must already be in the host's spelling.
std::string Drives::hostPath(char letter, const std::vector<std::string>& parts) const {
  std::string path = *drive(letter).root;
  for (const auto& p : parts) path = join(path, p);
  return path;
}

ResolvedName Drives::resolve(char letter, bool absolute,
                             const std::vector<std::string>& parts) const {
  ResolvedName result;
  result.drive = letter ? asciiUpper(letter) : current_;
  const Drive& d = drive(result.drive);
  // ".." is applied to the names before the disk is looked at, so LINK\.. leads back to the
  // directory holding the link. With current directory {work}, "..\DOCS\A.TXT" becomes {DOCS,
  // A.TXT}.
  auto wanted = applyParts(absolute ? std::vector<std::string>{} : d.dir, parts);
  result.hostPath = *d.root;
  for (const auto& name : wanted) {
    // Each level is matched inside the path found so far, so a corrected spelling such as docs is
    // used to look up the next name.
    result.parts.push_back(matchEntry(result.hostPath, name));
    result.hostPath = join(result.hostPath, result.parts.back());
  }
  return result;
}

ResolvedName Drives::resolveFile(std::string_view name) const {
  DosName dos = parseDosName(name);
  // The empty test must come first, because back() needs at least one part. Wildcards are refused
  // anywhere in the name, directories included.
  if (dos.parts.empty() || dos.endsInSeparator || dos.parts.back() == "." ||
      dos.parts.back() == ".." || name.find_first_of("*?") != std::string_view::npos)
    throw PlatformError(ErrorCode::BadFileName, "not a file name: " + std::string(name));
  return resolve(dos.drive, dos.absolute, dos.parts);
}

}  // namespace zl
