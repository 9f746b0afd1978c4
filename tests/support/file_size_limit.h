#pragma once
// A disk that fills up, for the real file system: a child process whose
// files may not grow past a limit.

#include <sys/resource.h>

#include <functional>

namespace zl {

// Runs `body` in a child whose files may not grow past `limit` bytes (with
// SIGXFSZ ignored, as the program does); gives the child's exit status.
int withFileSizeLimit(rlim_t limit, const std::function<int()>& body);

}  // namespace zl
