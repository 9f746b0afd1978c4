#pragma once
// A fresh directory under /tmp for one test, removed with everything in it.

#include <string>

namespace zl {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The directory's canonical host path.
  const std::string& path() const { return path_; }
  // `path()` + "/" + `rel`.
  std::string at(const std::string& rel) const;
  void write(const std::string& rel, const std::string& bytes) const;
  // The file's bytes; empty when it is missing.
  std::string read(const std::string& rel) const;
  bool exists(const std::string& rel) const;
  // Creates the directory and those above it.
  void mkdir(const std::string& rel) const;

 private:
  std::string path_;
};

}  // namespace zl
