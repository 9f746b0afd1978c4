// Golden-text scripts of what the remote's bytes do: every *.test file in
// this folder is run on the whole program (the rig, on virtual time), so that
// stripping, capture, the carrier and the keys behave as in use.
//
// One directive a line; "#" starts a comment. Strings are in double quotes
// with the escapes \e \r \n \t \0 \\ \" \xHH; a string followed by *N stands
// N times. Rows and columns count from 1.
//
//   RESET              a new program, started, on a clear screen, in the PC
//                      emulation; also at the start of every file
//   EMULATION vt102    puts an emulation in force (pc, ansi-bbs, vt102) as
//                      the switch key does, without its message
//   PUSH "bytes" ...   the bytes arrive on the line; the program runs until it
//                      waits
//   TYPE "keys"        typed keys (UTF-8 text, "\r" is Enter), then a run
//   PRESS AltB         an extended key by its name (see kKeyNames), then a run
//   WAIT 4             virtual seconds pass while the program runs
//   CARRIER off|on     the carrier detect line
//
// Expectations, "?name arguments = value":
//
//   ?cursor = 2,5
//   ?row 3 = "text"             the text of a row (trailing blanks dropped)
//   ?cell 3,1 = "b" fg=9 bg=0   a cell: character, colours, " blink" if so
//   ?view 3 = "text"            row 3 as the user sees it (the scrollback view)
//   ?emulation = VT102          the emulation in force
//   ?cursorshown = yes          whether the cursor is visible
//   ?width = 40   ?mode = 1     columns, screen mode
//   ?pixel 5,6 = 3              a graphics pixel (x, y)
//   ?sent = "bytes"             what went to the line since the last ?sent
//   ?sound = bell 440 523.25/bg sounds since the last ?sound: bells and tone
//                               frequencies (rests left out), "/bg" when
//                               played in the background; "none" for none
//   ?file CAP.TXT = "bytes"     a file of the program's directory

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>

#include "console/cp437.h"
#include "modemsim/quoted_text.h"
#include "session/remote/emulations.h"
#include "support/rig.h"

namespace zl::test {
namespace {

const std::map<std::string, std::uint8_t, std::less<>> kKeyNames = {
    {"AltB", scan::kAltB},          // graphics on and off
    {"AltE", scan::kAltE},          // local echo on and off
    {"AltI", scan::kAltI},          // looks back through the scrollback
    {"AltO", scan::kAltO},          // sound on and off
    {"AltT", scan::kAltT},          // the notice box
    {"AltU", scan::kAltU},          // the next emulation
    {"CtrlLeft", scan::kCtrlLeft},  // text screen reset: colours, 80 columns, clear
    {"PgDn", scan::kPgDn},          // receive to a file, and its end
    {"PgUp", scan::kPgUp},         {"ShiftPgUp", scan::kShiftPgUp},
    {"Home", scan::kHome},  // the command summary
    {"End", scan::kEnd},           {"Ins", scan::kIns},
    {"Del", scan::kDel},           {"Up", scan::kUp},
    {"Down", scan::kDown},         {"Left", scan::kLeft},
    {"Right", scan::kRight},
};

void skipBlanks(std::string_view& s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
}

std::string_view word(std::string_view& s) {
  skipBlanks(s);
  std::size_t n = 0;
  while (n < s.size() && s[n] != ' ' && s[n] != '\t') ++n;
  std::string_view w = s.substr(0, n);
  s.remove_prefix(n);
  return w;
}

// A quoted string at the front of `s`, with its escapes; nullopt when `s`
// does not begin with one.
std::optional<std::string> quoted(std::string_view& s) {
  skipBlanks(s);
  if (s.empty() || s.front() != '"') return std::nullopt;
  std::size_t i = 1;
  std::string out = modemsim::unquote(s, i);
  s.remove_prefix(i);
  return out;
}

// The bytes of PUSH: strings, each perhaps repeated ("z"*4000).
std::optional<std::string> byteList(std::string_view s) {
  std::string out;
  while (auto piece = quoted(s)) {
    int times = 1;
    if (!s.empty() && s.front() == '*') {
      s.remove_prefix(1);
      times = std::stoi(std::string(word(s)));
    }
    for (int i = 0; i < times; ++i) out += *piece;
    skipBlanks(s);
  }
  skipBlanks(s);
  if (!s.empty() || out.empty()) return std::nullopt;
  return out;
}

// A string in the form the scripts write it.
std::string quote(std::string_view bytes) {
  std::string out = "\"";
  for (char c : bytes) {
    auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\x1b') {
      out += "\\e";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (u < 32 || u == 127) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", u);
      out += hex;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// An expected value as the probes give theirs: a leading string in canonical
// form, the rest with single blanks.
std::string canonical(std::string_view s) {
  std::string out;
  if (auto q = quoted(s)) out = quote(*q);
  for (std::string_view w = word(s); !w.empty(); w = word(s)) {
    if (!out.empty()) out += ' ';
    out += w;
  }
  return out;
}

std::pair<int, int> pairOf(std::string_view s) {
  int a = 0, b = 0;
  if (std::sscanf(std::string(s).c_str(), "%d,%d", &a, &b) != 2) return {-1, -1};
  return {a, b};
}

std::string frequency(double hz) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", hz);
  std::string t = text;
  while (t.back() == '0') t.pop_back();
  if (t.back() == '.') t.pop_back();
  return t;
}

class Script {
 public:
  explicit Script(std::string file) : file_(std::move(file)) {}

  void run() {
    std::ifstream in(file_);
    ASSERT_TRUE(in) << file_;
    reset();
    std::string text;
    for (line_ = 1; std::getline(in, text); ++line_) {
      std::string_view s = text;
      skipBlanks(s);
      if (s.empty() || s.front() == '#') continue;
      if (s.front() == '?')
        expect(s.substr(1), text);
      else
        act(s, text);
    }
  }

 private:
  void fail(const std::string& text, const std::string& why) {
    ADD_FAILURE_AT(file_.c_str(), line_) << text << "\n" << why;
  }

  void reset() {
    rig_ = std::make_unique<Rig>();
    rig_->startClean();
  }

  void act(std::string_view s, const std::string& text) {
    std::string_view name = word(s);
    Rig& r = *rig_;
    if (name == "RESET") {
      reset();
    } else if (name == "PUSH") {
      auto bytes = byteList(s);
      if (!bytes) return fail(text, "PUSH takes strings");
      r.receive(*bytes);
      r.run();
    } else if (name == "TYPE") {
      auto keys = quoted(s);
      if (!keys) return fail(text, "TYPE takes a string");
      r.typeAndRun(*keys);
    } else if (name == "PRESS") {
      auto key = kKeyNames.find(word(s));
      if (key == kKeyNames.end()) return fail(text, "no such key name");
      r.pressAndRun(key->second);
    } else if (name == "WAIT") {
      r.runFor(std::stod(std::string(word(s))));
    } else if (name == "CARRIER") {
      r.wire.lines.dcd = word(s) == "on";
    } else if (name == "EMULATION") {
      auto e = emulationNamed(word(s));
      if (!e) return fail(text, "no such emulation");
      useEmulation(r.session, *e);
    } else {
      fail(text, "no such directive");
    }
  }

  void expect(std::string_view s, const std::string& text) {
    std::size_t eq = s.find('=');
    if (eq == std::string_view::npos) return fail(text, "an expectation needs \"=\"");
    std::string_view probe = s.substr(0, eq);
    std::string_view name = word(probe);
    std::string_view args = word(probe);
    std::optional<std::string> actual = measure(name, args);
    if (!actual) return fail(text, "no such expectation, or bad arguments");
    std::string wanted = canonical(s.substr(eq + 1));
    if (*actual != wanted)
      fail(text, "  actual: " + *actual + "\n  screen:\n" + rig_->screenText());
  }

  std::optional<std::string> measure(std::string_view name, std::string_view args) {
    Rig& r = *rig_;
    auto [a, b] = pairOf(args);
    if (name == "cursor")
      return std::to_string(r.cursorRow()) + "," + std::to_string(r.cursorCol());
    if (name == "row") return quote(r.row(std::stoi(std::string(args))));
    if (name == "cell" && a > 0) {
      const Cell& at = r.screen.at(a, b);
      std::string glyph = isRightHalf(at) ? ""
                          : at.unicode    ? encodeUtf8(at.unicode)
                                          : std::string(cp437Utf8(at.ch));
      std::string cell = quote(glyph);
      cell += " fg=" + std::to_string(r.fg(a, b)) + " bg=" + std::to_string(r.bg(a, b));
      return r.blink(a, b) ? cell + " blink" : cell;
    }
    if (name == "view") return quote(r.shownRow(std::stoi(std::string(args))));
    if (name == "emulation") return std::string(emulationName(r.session.state.terminal.emulation));
    if (name == "cursorshown") return std::string(r.session.con.cursorVisible() ? "yes" : "no");
    if (name == "width") return std::to_string(r.session.con.width());
    if (name == "mode") return std::to_string(r.session.con.mode());
    if (name == "pixel" && a >= 0)
      return std::to_string(r.session.con.screen().graphics().pixel(a, b));
    if (name == "sent") return quote(r.wire.takeSent());
    if (name == "sound") return sounds();
    if (name == "file" && !args.empty()) {
      if (r.session.capture) r.session.capture->flush();
      return quote(r.readFile(std::string(args)));
    }
    return std::nullopt;
  }

  std::string sounds() {
    std::string out;
    for (const RecordingSound::Event& e : rig_->sound.events) {
      if (!e.bell && e.hz == 0) continue;
      if (!out.empty()) out += ' ';
      out += e.bell ? "bell" : frequency(e.hz) + (e.background ? "/bg" : "");
    }
    rig_->sound.clear();
    return out.empty() ? "none" : out;
  }

  std::string file_;
  int line_ = 0;
  std::unique_ptr<Rig> rig_;
};

std::vector<std::string> scriptFiles() {
  std::vector<std::string> files;
  for (const auto& entry :
       std::filesystem::directory_iterator(ZL_SOURCE_DIR "/tests/session/remote"))
    if (entry.path().extension() == ".test") files.push_back(entry.path().string());
  std::sort(files.begin(), files.end());
  return files;
}

class RemoteScript : public ::testing::TestWithParam<std::string> {};

TEST_P(RemoteScript, Runs) {
  Script(GetParam()).run();
}

INSTANTIATE_TEST_SUITE_P(Files, RemoteScript, ::testing::ValuesIn(scriptFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return std::filesystem::path(info.param).stem().string();
                         });

}  // namespace
}  // namespace zl::test
