/*
 * Forwards file system calls to another file system and throws where a test has set a rule. check
 * runs before the inner call, so a fault from a rule leaves the inner system untouched. Write
 * limits act later: open wraps the file in a LimitedFile, which counts down the bytes written.
 * Rules and limits are searched in the order they were added, and the first match counts.
 */
#include "support/fault_file_system.h"

#include <algorithm>

#include "platform/dos_path.h"
#include "platform/wildcard.h"

namespace zl {
namespace {

bool nameMatches(const std::string& pattern, std::string_view name) {
  return pattern.empty() || dosMatch(pattern, dosBaseName(name));
}

// A file that takes `room` more bytes and then fails every write.
class LimitedFile final : public File {
 public:
  LimitedFile(std::unique_ptr<File> inner, std::uint64_t room, ErrorCode code)
      : inner_(std::move(inner)), room_(room), code_(code) {}

  void write(std::string_view bytes) override {
    // With room for 10, a write of 16 passes on 10 bytes, leaves 0 and throws. From then on each
    // write that is not empty throws with nothing written. The minimum is taken in 64 bits, so a
    // large room is not cut by the cast.
    auto take = static_cast<std::size_t>(std::min<std::uint64_t>(room_, bytes.size()));
    if (take) inner_->write(bytes.substr(0, take));
    room_ -= take;
    if (take < bytes.size()) throw PlatformError(code_, "injected write fault");
  }
  std::string read(std::size_t n) override { return inner_->read(n); }
  std::string readLine() override { return inner_->readLine(); }
  bool atEnd() override { return inner_->atEnd(); }
  std::uint64_t length() override { return inner_->length(); }
  std::uint64_t position() override { return inner_->position(); }
  void seek(std::uint64_t pos) override { inner_->seek(pos); }
  std::string readRecord(std::uint64_t n, std::size_t size) override {
    return inner_->readRecord(n, size);
  }
  void writeRecord(std::uint64_t n, std::string_view data) override {
    // Room counts bytes written, not growth of the file: writing the same record twice uses it
    // twice.
    if (data.size() <= room_) {
      inner_->writeRecord(n, data);
      room_ -= data.size();
      return;
    }
    // Records count from 1, so record 3 of 128 bytes starts at 256. The plain write then stores
    // the part that fits before it throws.
    inner_->seek((n - 1) * data.size());
    write(data);
  }
  FileStamp stamp() override { return inner_->stamp(); }
  void flush() override { inner_->flush(); }

 private:
  std::unique_ptr<File> inner_;
  std::uint64_t room_;
  ErrorCode code_;
};

}  // namespace

void FaultFileSystem::failNext(FsOp op, std::string_view pattern, ErrorCode code) {
  rules_.push_back({op, std::string(pattern), code, true});
}

void FaultFileSystem::failEvery(FsOp op, std::string_view pattern, ErrorCode code) {
  rules_.push_back({op, std::string(pattern), code, false});
}

void FaultFileSystem::failWritesAfter(std::string_view pattern, std::uint64_t bytes,
                                      ErrorCode code) {
  writeLimits_.push_back({std::string(pattern), bytes, code});
}

void FaultFileSystem::clear() {
  rules_.clear();
  writeLimits_.clear();
  currentDirResult_.reset();
  changeDirResult_.reset();
}

void FaultFileSystem::check(FsOp op, std::string_view name) {
  auto it = std::find_if(rules_.begin(), rules_.end(),
                         [&](const Rule& r) { return r.op == op && nameMatches(r.pattern, name); });
  if (it == rules_.end()) return;
  // Copied first, as erasing the rule invalidates `it`. With one-time rules removed as they fire,
  // two failNext calls for a name fail two operations in turn.
  ErrorCode code = it->code;
  if (it->once) rules_.erase(it);
  throw PlatformError(code, "injected fault on " + std::string(name));
}

std::unique_ptr<File> FaultFileSystem::open(std::string_view name, OpenMode mode) {
  check(FsOp::Open, name);
  auto file = inner_.open(name, mode);
  // Each open gets a fresh allowance, so reopening a file starts the count again, and clear() does
  // not lift the limit from files already open.
  for (const auto& limit : writeLimits_)
    if (nameMatches(limit.pattern, name))
      return std::make_unique<LimitedFile>(std::move(file), limit.bytes, limit.code);
  return file;
}

void FaultFileSystem::remove(std::string_view name) {
  check(FsOp::Remove, name);
  inner_.remove(name);
}

void FaultFileSystem::rename(std::string_view from, std::string_view to) {
  check(FsOp::Rename, from);
  inner_.rename(from, to);
}

void FaultFileSystem::replace(std::string_view from, std::string_view to) {
  check(FsOp::Open, to);
  inner_.replace(from, to);
}

std::vector<std::string> FaultFileSystem::list(std::string_view pattern) {
  check(FsOp::List, pattern);
  return inner_.list(pattern);
}

int FaultFileSystem::getCurrentDir(char drive, std::string& path) {
  // With a result set, `path` is left as the caller passed it.
  return currentDirResult_ ? *currentDirResult_ : inner_.getCurrentDir(drive, path);
}

int FaultFileSystem::changeDir(std::string_view path) {
  return changeDirResult_ ? *changeDirResult_ : inner_.changeDir(path);
}

}  // namespace zl
