#include "session/core/error_location.h"

#include <algorithm>
#include <array>

namespace zl {

namespace {

using L = Location;
using R = Resume;

// Resumes that a failure can bring anywhere: printer copy going off with a
// timeout or out of paper (the step is left out), the loop top, and a full
// disk (the capture's end, the WMODEM Esc cancel, the screen dump's end).
constexpr ResumeSet kAnywhere = {R::Skip, R::LoopTop, R::StopReceive, R::DumpEnd,
                                 R::WmodemEscCancel};
// Codes 67, 70 and 71 where no step of their own catches them.
constexpr ResumeSet kFromSettings = kAnywhere | ResumeSet{R::StartupSettings};
constexpr ResumeSet kFromKeys = kAnywhere | ResumeSet{R::StartupKeys};
// Start-up goes on after a failure unless it starts again: the loop has not
// begun, so its places are reached by finishing start-up (a template that
// cannot be written stays in force).
constexpr LocationResumes startup(Location where, ResumeSet gives) {
  return {where, gives, gives - ResumeSet{R::StartupSettings, R::StartupKeys}};
}

constexpr std::array kTable = {
    startup(L::StartupDrive, kFromSettings),
    startup(L::SettingsRead, {R::LoopTop, R::SettingsTemplate}),
    startup(L::SettingsTemplate, kAnywhere),
    // A drive that fails twice is left for the start directory.
    startup(L::FunctionKeys, kFromKeys | ResumeSet{R::StartDirectory}),
    startup(L::PortOpen, kFromKeys),
    // The loop driver is the failing step here.
    LocationResumes{L::TerminalLoop, kFromKeys, {}},
    LocationResumes{L::PrinterEcho, kFromKeys | ResumeSet{R::Retry}, {R::Retry, R::Skip}},
    LocationResumes{L::Capture, kFromKeys, {}},
    LocationResumes{L::PrinterOn, kFromKeys, {R::Skip}},
    LocationResumes{L::DriveChange, kAnywhere | ResumeSet{R::DriveChange}, {R::DriveChange}},
    LocationResumes{L::Hangup, kFromKeys, {}},
    LocationResumes{L::ViewLine, kFromKeys | ResumeSet{R::ViewLineCount}, {R::ViewLineCount}},
    // The view goes on without the printer; a file that cannot be deleted or
    // renamed ends its command (a rename never goes back to start-up).
    LocationResumes{L::ViewPrint, kFromKeys, {R::Skip}},
    LocationResumes{L::DeleteFile, kFromKeys, {R::Skip}},
    LocationResumes{L::RenameFile, kAnywhere, {R::Skip}},
    LocationResumes{L::PromptOpen, kAnywhere | ResumeSet{R::PromptStart}, {R::PromptStart}},
    LocationResumes{L::PromptListing, {R::Skip, R::LoopTop, R::ListingEnd}, {R::ListingEnd}},
    LocationResumes{L::DumpOpen, kAnywhere, {R::DumpEnd}},
    LocationResumes{L::DumpWrite, kFromKeys, {R::DumpEnd}},
    LocationResumes{L::Transmit, kFromKeys, {}},
    LocationResumes{L::KeyDirectory, kFromKeys, {}},
    LocationResumes{L::XmodemReceive,
                    kFromKeys | ResumeSet{R::XmodemStartWait, R::XmodemCancel},
                    {R::XmodemStartWait, R::XmodemCancel}},
    LocationResumes{L::XmodemSend, kFromKeys | ResumeSet{R::XmodemStartWait}, {R::XmodemStartWait}},
    LocationResumes{L::SettingsWrite, kFromKeys, {}},
    // A device error pauses, then applying goes on like a refused value.
    LocationResumes{L::PrinterSettings, {R::Skip, R::LoopTop}, {R::Skip, R::LoopTop}},
    LocationResumes{L::DialDirectory, kFromKeys, {}},
    LocationResumes{L::DialOpen, kFromKeys | ResumeSet{R::DirectoryRevise}, {R::DirectoryRevise}},
    LocationResumes{L::DialStrip, {R::Skip, R::LoopTop, R::DirectoryRevise}, {R::DirectoryRevise}},
    // A full disk here is the exchange's own file: the Esc cancel.
    LocationResumes{L::Wmodem,
                    {R::Skip, R::LoopTop, R::StartupKeys, R::WmodemReader, R::WmodemOverflow,
                     R::WmodemEscCancel},
                    {R::WmodemReader, R::WmodemOverflow, R::WmodemEscCancel}},
    // A file that cannot be opened refuses its transfer.
    LocationResumes{L::WmodemOpen, {R::Skip, R::WmodemReader}, {R::Skip, R::WmodemReader}},
};

constexpr bool wellFormed() {
  for (const LocationResumes& row : kTable) {
    if (!row.local.within(row.gives)) return false;
    if (!row.travels().within(kLoopResumes)) return false;
  }
  return true;
}
static_assert(wellFormed(), "a location lets a resume travel that only its own step can take");

constexpr bool inNumberOrder() {
  for (std::size_t i = 1; i < kTable.size(); ++i)
    if (locationNumber(kTable[i - 1].where) >= locationNumber(kTable[i].where)) return false;
  return true;
}
static_assert(inNumberOrder());

}  // namespace

std::span<const LocationResumes> locationResumes() {
  return kTable;
}

LocationResumes resumesAt(Location where) {
  auto row = std::find_if(kTable.begin(), kTable.end(),
                          [where](const LocationResumes& r) { return r.where == where; });
  // A location without a row takes nothing itself: every resume travels.
  return row == kTable.end() ? LocationResumes{where, {}, {}} : *row;
}

}  // namespace zl
