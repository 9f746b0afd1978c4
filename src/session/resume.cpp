#include "session/resume.h"

#include "transfer/capture.h"

namespace zl {

Next resumeLoop(Session& s, Resume where) {
  switch (where) {
    case Resume::LoopTop:
      return Next::top();
    // The failed step has already been left: going on at the top leaves it out.
    case Resume::Skip:
      return Next::top();
    case Resume::StartupSettings:
      return Next::startupSettings();
    case Resume::StartupKeys:
      return Next::startupKeys();
    case Resume::StopReceive:
      return stopReceive(s);
    // The screen dump and the WMODEM exchange are commands of their own; a
    // full disk elsewhere ends at the loop top.
    case Resume::DumpEnd:
    case Resume::WmodemEscCancel:
      return Next::top();
    // Places inside a step that only the step itself can take (the location
    // table keeps them from travelling). A step that takes no resume and
    // sends one of these has ended, and so the loop goes on at its top.
    case Resume::Retry:
    case Resume::SettingsTemplate:
    case Resume::PromptStart:
    case Resume::ListingEnd:
    case Resume::XmodemStartWait:
    case Resume::XmodemCancel:
    case Resume::WmodemReader:
    case Resume::WmodemOverflow:
    case Resume::DirectoryRevise:
    case Resume::DriveChange:
    case Resume::ViewLineCount:
    case Resume::StartDirectory:
      return Next::top();
  }
  return Next::top();
}

}  // namespace zl
