/*
 * Runs file and directory operations on the host by turning each DOS name into a host path through
 * drives_ and then making the system calls on that path. drives_ is the state the calls share:
 * changeDir and selectDrive alter it, and later relative names start from what they left. File
 * operations report failure by throwing PlatformError, while getCurrentDir and changeDir return
 * DOS result numbers. exists and freeSpace answer false or empty instead.
 */
#include "platform/dos_file_system.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <sstream>

#include "platform/dos_path.h"
#include "platform/host_dir.h"
#include "platform/host_file.h"
#include "platform/platform_error.h"
#include "platform/wildcard.h"

namespace zl {
namespace {

// Results of the DOS drive and directory calls.
constexpr int kDosOk = 0;
constexpr int kDosPathNotFound = 3;
constexpr int kDosAccessDenied = 5;
constexpr int kDosInvalidDrive = 15;

// A map file that cannot be opened inserts no characters, so the text stays empty and the parser
// returns no mappings.
std::vector<DriveMapping> readDriveMap(const std::string& mapFile) {
  std::ifstream in(mapFile, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return parseDriveMap(text.str());
}

// {"WORK", "SUB"} gives WORK\SUB, and the empty list of a drive's root gives an empty string.
std::string joinDos(const std::vector<std::string>& parts) {
  std::string path;
  for (const auto& p : parts) path += (path.empty() ? "" : "\\") + p;
  return path;
}

}  // namespace

DosFileSystem::DosFileSystem(const std::string& startDir, const std::string& mapFile)
    : drives_(startDir, readDriveMap(mapFile)) {}

std::unique_ptr<File> DosFileSystem::open(std::string_view name, OpenMode mode) {
  return HostFile::open(drives_.resolveFile(name).hostPath, mode);
}

// unlink takes away a link itself, not the file it names.
void DosFileSystem::remove(std::string_view name) {
  auto path = drives_.resolveFile(name).hostPath;
  if (::unlink(path.c_str()) != 0) throwErrno("delete " + path);
}

void DosFileSystem::rename(std::string_view from, std::string_view to) {
  auto source = drives_.resolveFile(from);
  auto target = drives_.resolveFile(to);
  struct stat st {};
  // Comes before the target checks, so a missing source is reported ahead of a wrong drive or an
  // existing target.
  if (lstat(source.hostPath.c_str(), &st) != 0) throwErrno("rename " + source.hostPath);
  if (target.drive != source.drive)
    throw PlatformError(ErrorCode::BadFileName, "rename to another drive: " + std::string(to));
  // ::rename would silently replace an existing target, so one is refused here. The target was
  // matched without regard to case, so an entry that differs only in case counts as existing too.
  if (lstat(target.hostPath.c_str(), &st) == 0)
    throw PlatformError(ErrorCode::BadFileName, "exists: " + target.hostPath);
  if (::rename(source.hostPath.c_str(), target.hostPath.c_str()) != 0)
    throwErrno("rename " + source.hostPath);
}

void DosFileSystem::replace(std::string_view from, std::string_view to) {
  auto source = drives_.resolveFile(from);
  auto target = drives_.resolveFile(to);
  if (target.drive != source.drive)
    throw PlatformError(ErrorCode::BadFileName, "replace on another drive: " + std::string(to));
  struct stat st {};
  if (stat(source.hostPath.c_str(), &st) != 0) throwErrno("replace " + source.hostPath);
  if (!S_ISREG(st.st_mode))
    throw PlatformError(ErrorCode::BadFileName, "not a file: " + source.hostPath);
  std::string into = target.hostPath;
  if (stat(into.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) throw PlatformError(ErrorCode::BadFileName, "not a file: " + into);
    // ::rename asks for write permission on the directory, not on the file it replaces; without
    // this check a read-only target would be replaced.
    if (access(into.c_str(), W_OK) != 0) throwErrno("replace " + into);
    // A link stays a link: the file it names is the one replaced.
    if (lstat(into.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
      char real[PATH_MAX];
      if (!realpath(into.c_str(), real)) throwErrno("replace " + into);
      into = real;
    }
  }
  // Delayed allocation reports a full disk when the bytes are written out,
  // which must happen before the old file is gone.
  int fd = ::open(source.hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throwErrno("replace " + source.hostPath);
  int synced = fsync(fd);
  // close may change errno, so the value from fsync is kept and put back before throwErrno reads
  // it.
  int err = errno;
  ::close(fd);
  if (synced != 0) {
    errno = err;
    throwErrno("write " + source.hostPath);
  }
  if (::rename(source.hostPath.c_str(), into.c_str()) != 0) throwErrno("replace " + into);
}

bool DosFileSystem::exists(std::string_view name) {
  try {
    struct stat st {};
    // stat follows links, so a link whose target is gone counts as missing.
    return stat(drives_.resolveFile(name).hostPath.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
  } catch (const PlatformError&) {
    return false;
  }
}

std::vector<std::string> DosFileSystem::list(std::string_view pattern) {
  DosName dos = parseDosName(pattern);
  std::string wanted = "*.*";
  // The last part is the pattern and the rest is the directory: "C:\WORK\*.TXT" looks in WORK for
  // *.TXT. "C:\WORK\" and "C:" have no pattern of their own, so "*.*" stays and the directory
  // itself is listed.
  if (!dos.parts.empty() && !dos.endsInSeparator) {
    wanted = dos.parts.back();
    dos.parts.pop_back();
  }
  auto dir = drives_.resolve(dos.drive, dos.absolute, dos.parts).hostPath;
  HostDir d = openHostDir(dir);
  if (!d) throwErrno("list " + dir);
  std::vector<std::string> names;
  while (const dirent* e = readdir(d.get())) {
    struct stat st {};
    // The flags value 0 makes fstatat follow links, so a link to a regular file is listed. S_ISREG
    // drops subdirectories, "." and "..".
    if (dosMatch(wanted, e->d_name) && fstatat(dirfd(d.get()), e->d_name, &st, 0) == 0 &&
        S_ISREG(st.st_mode))
      names.emplace_back(e->d_name);
  }
  if (names.empty()) throw PlatformError(ErrorCode::FileNotFound, "no match for " + dir);
  std::sort(names.begin(), names.end(),
            [](const auto& a, const auto& b) { return dosNameLess(a, b); });
  return names;
}

std::optional<DiskFree> DosFileSystem::freeSpace(char drive) {
  char letter = drive == '@' ? drives_.current() : drive;
  if (!drives_.present(letter)) return std::nullopt;
  struct statvfs vfs {};
  if (statvfs(drives_.hostPath(letter, drives_.currentDir(letter)).c_str(), &vfs) != 0)
    return std::nullopt;
  double sector = vfs.f_frsize ? static_cast<double>(vfs.f_frsize) : 512.0;
  // One block is reported as a cluster of one sector, so the product of the three fields is the
  // free bytes: 1000 blocks of 4096 give 1 * 1000 * 4096 = 4096000. f_bavail counts what an
  // unprivileged process may use.
  return DiskFree{1.0, static_cast<double>(vfs.f_bavail), sector};
}

int DosFileSystem::getCurrentDir(char drive, std::string& path) {
  char letter = drive == '@' ? drives_.current() : drive;
  if (!drives_.present(letter)) return kDosInvalidDrive;
  path = joinDos(drives_.currentDir(letter));
  return kDosOk;
}

// Trailing NULs are cut first because parseDosName refuses a name that holds one. Only the
// directory of the drive named in the path changes; the current drive stays as it is.
int DosFileSystem::changeDir(std::string_view path) {
  while (!path.empty() && path.back() == '\0') path.remove_suffix(1);
  DosName dos;
  try {
    dos = parseDosName(path);
  } catch (const PlatformError&) {
    return kDosPathNotFound;
  }
  // resolve throws for a drive that is not there, so this case must be answered before calling it.
  // 0 means the current drive and needs no check.
  if (dos.drive && !drives_.present(dos.drive)) return kDosInvalidDrive;
  auto dir = drives_.resolve(dos.drive, dos.absolute, dos.parts);
  struct stat st {};
  if (stat(dir.hostPath.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return kDosPathNotFound;
  // Without search permission a directory exists but nothing in it can be reached.
  if (access(dir.hostPath.c_str(), X_OK) != 0) return kDosAccessDenied;
  // The parts stored are the host's spellings found by resolve, not the caller's, so
  // Drives::hostPath can join them later without matching again.
  drives_.setCurrentDir(dir.drive, std::move(dir.parts));
  return kDosOk;
}

// Uses resolve, not resolveFile, so directories, bare drives and wildcards are accepted here.
std::string DosFileSystem::hostPath(std::string_view name) {
  DosName dos = parseDosName(name);
  return drives_.resolve(dos.drive, dos.absolute, dos.parts).hostPath;
}

// The setting holds for the whole process, and programs started from it inherit an ignored signal.
void ignoreFileSizeSignal() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGXFSZ, &ignore, nullptr);
}

}  // namespace zl
