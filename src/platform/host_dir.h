#pragma once
// An open host directory, closed when it goes.

#include <dirent.h>

#include <memory>
#include <string>

namespace zl {

struct DirCloser {
  void operator()(DIR* d) const { closedir(d); }
};
using HostDir = std::unique_ptr<DIR, DirCloser>;

// Empty when the directory cannot be opened (errno tells why).
inline HostDir openHostDir(const std::string& path) {
  return HostDir(opendir(path.c_str()));
}

}  // namespace zl
