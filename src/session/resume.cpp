#include "session/resume.h"

#include "transfer/capture.h"

namespace zl {

Next resumeLoop(Session& s, Resume where) {
  switch (where) {
    case Resume::StartupSettings:
      return {Entry::StartupSettings, {}};
    case Resume::StartupKeys:
      return {Entry::StartupKeys, {}};
    case Resume::StopReceive:
      return stopReceive(s);
    default:
      return Next::top();
  }
}

}  // namespace zl
