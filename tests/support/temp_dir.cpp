/*
 * Creates a unique directory and works on whole files in it by relative path.
 */
#include "support/temp_dir.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace zl {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zl-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  // Resolves symbolic links in the temporary path; canonical() needs an existing path, so this
  // comes after mkdtemp.
  path_ = std::filesystem::canonical(pattern).string();
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::at(const std::string& rel) const {
  return path_ + "/" + rel;
}

void TempDir::write(const std::string& rel, const std::string& bytes) const {
  // Replaces an existing file. The unnamed stream closes at the end of the statement, so the bytes
  // are written out before write() returns.
  std::ofstream(at(rel), std::ios::binary) << bytes;
}

std::string TempDir::read(const std::string& rel) const {
  std::ifstream in(at(rel), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool TempDir::exists(const std::string& rel) const {
  return std::filesystem::exists(at(rel));
}

void TempDir::mkdir(const std::string& rel) const {
  std::filesystem::create_directories(at(rel));
}

}  // namespace zl
