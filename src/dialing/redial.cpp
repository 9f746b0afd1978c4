/*
 * Dials the last number again and again until the modem's replies contain the connect text or the
 * user presses the space bar. run() draws the fixed screen and repeats pass(), whose result
 * decides what follows: Busy dials again at once, Recycle first hangs up by reopening the port,
 * and the other two leave the loop through connected() or terminated(). The replies are collected
 * afresh in each pass, while the try count and the delay belong to the Redialer and carry over.
 */
#include "dialing/redial.h"

#include <algorithm>

#include "console/cp437.h"
#include "console/music.h"
#include "console/number_text.h"
#include "dialing/pass_text.h"
#include "serial/open_text.h"
#include "session/core/channels.h"
#include "session/core/command_services.h"
#include "session/core/line_editor.h"
#include "session/core/seconds_clock.h"
#include "session/core/session.h"
#include "session/core/settings.h"

namespace zl {

namespace {

constexpr int kMinimumDelay = 10;
constexpr const char* kTerminateMusic = "MFL64N42";
constexpr const char* kConnectMusic = "MBMSL64N39N46";
constexpr int kForegroundWhite = 7;
constexpr int kBlinkingBrightWhite = 31;

// Every delay, the setting's too, is at least the minimum: a delay of 0 (an
// empty or non-numeric setting) would end each pass before its keys are read,
// and the space bar could never stop the redial.
int passDelay(int seconds) {
  return std::max(seconds, kMinimumDelay);
}

// How long one playing of a music string lasts.
Duration musicLength(std::string_view music) {
  MusicState fresh;
  Duration total{};
  for (const Note& n : parseMusic(music, fresh)) total += n.sound + n.silence;
  return total;
}

class Redialer {
 public:
  explicit Redialer(Session& s)
      : s_(s),
        con_(s.con),
        dialLine_(s.state.dialing.dialCommand + s.state.redialNumber),
        delay_(passDelay(s.derived.redialDelaySeconds)) {}

  Next run() {
    con_.clearScreen();
    start_ = timeOfDayText(s_);
    con_.setCursor(20, 4, false);
    con_.writeText("To change disconnect delay time press ");
    writeHighlighted(s_, "]");
    con_.writeText(" after '**  DIALING:' appears above.");
    con_.setCursor(1, 1);
    for (;;) {
      switch (pass()) {
        case End::Busy:
          break;
        case End::Recycle:
          recycle();
          break;
        case End::Connected:
          return connected();
        case End::Terminated:
          return terminated();
      }
    }
  }

 private:
  enum class End { Busy, Recycle, Connected, Terminated };

  // Dials once and waits for the outcome. A turn of the loop tests the delay, then the keys, then
  // the modem's text, so R or the space bar wins over a reply that arrives in the same turn.
  End pass() {
    showStatus(s_, "  Redialing...  *** HIT R TO RECYCLE. HIT SPACE BAR TO TERMINATE ***");
    con_.setCursor(2, 54);
    con_.writeText("Redial Started at: ");
    writeHighlighted(s_, start_);
    // A new PassText for each pass: a BUSY left from the pass before would end this one at once.
    PassText text(dialLine_, s_.derived.connectText);
    con_.setCursor(1, 1);
    con_.writeText(cp("  ═══ Redialing ") + s_.state.dialing.dialedName);
    con_.setCursor(1, 45);
    con_.writeText("Time at Start of This Pass: ");
    writeHighlighted(s_, timeOfDayText(s_));
    con_.setCursor(2, 1);
    s_.serial.writeLine(dialLine_);
    rememberMessagePosition();
    int passSeconds = 0;
    ++tryCount_;
    bool dialingShown = false;
    for (;;) {
      // A delay shortened below the seconds already waited ends the pass too.
      if (passSeconds >= delay_) {
        message(cp("  ══ DELAY PERIOD EXPIRED ══"));
        con_.setColours(kForegroundWhite);
        return End::Recycle;
      }
      con_.setCursor(22, 4);
      con_.writeText("THIS IS TRY #: " + numberText(tryCount_) + "  ELAPSED TIME THIS PASS " +
                     numberText(passSeconds));
      con_.pauseTicks(1);
      Key key = con_.readKey();
      if (toUpper(key) == 'R') return End::Recycle;
      if (key == ' ') return End::Terminated;
      if (key == ']') askDelay();
      while (text.wantsMore() && s_.serial.hasInput()) text.take(s_.serial.read(1)[0]);
      if (!dialingShown && text.echoed()) {
        showDialing();
        dialingShown = true;
      }
      // Counts turns of the loop, not clock time, so the time spent answering the delay question
      // is not included.
      ++passSeconds;
      // Tested before busy, so a text that holds both replies counts as connected. The connect
      // text is enough here, even when the end of its line has not come in yet.
      if (text.connected()) return End::Connected;
      if (text.busy()) {
        message(cp("  ═══ LINE BUSY OR NO CARRIER ═══"));
        pause(s_, 1);
        clearPassArea();
        // The modem has given up the call by itself, so the next pass can dial without the hang-up
        // that recycle() does.
        return End::Busy;
      }
      pause(s_, 1);
    }
  }

  void rememberMessagePosition() {
    messageRow_ = con_.cursorRow();
    messageCol_ = con_.cursorColumn();
  }

  void message(const std::string& text) {
    con_.setCursor(messageRow_, messageCol_);
    writeHighlighted(s_, text);
  }

  void showDialing() {
    con_.setCursor(messageRow_, messageCol_);
    con_.writeLine(cp("  ══ DIALING: ") + dialLine_);
    con_.writeLine(cp("  ══ COM PARAMS: ") + parameterText(s_.state.portOpenString, 10));
    con_.writeLine(cp("  ══ DISCONNECT DELAY PERIOD IS: ") + numberText(delay_));
    // Moves the message position below the three lines, so that the verdict of the pass appears
    // under them and does not overwrite the first.
    rememberMessagePosition();
  }

  void askDelay() {
    con_.setCursor(13, 1);
    con_.writeText("GIVE NEW DELAY IN SECONDS (10 sec. minimum  cr=default)? ");
    int delay = textInt(editLine(s_, 5, EditMode::Plain));
    // An answer that reads as 0 takes the setting, 5 is raised to 10, and 45 stays 45. The new
    // delay applies to the pass under way, whose count goes on, and to those after it.
    delay_ = passDelay(delay == 0 ? s_.derived.redialDelaySeconds : delay);
    con_.setCursor(13, 1);
    con_.writeText(std::string(78, ' '));
  }

  void clearPassArea() {
    // The dialing lines take rows 2 to 4 and the verdict row 5. Forty columns are enough for them
    // and stop short of the redial's start time, which stands at column 54 of row 2.
    for (int row = 2; row <= 5; ++row) {
      con_.setCursor(row, 1);
      con_.writeText(std::string(40, ' '));
    }
    con_.setCursor(1, 1);
  }

  // The modem is told to give up the call (any character aborts a dial), and
  // the port's close and open hangs it up.
  void recycle() {
    s_.serial.writeLine("A");
    pause(s_, 1);
    pause(s_, 1);
    clearPassArea();
    reopenPort(s_);
  }

  Next terminated() {
    s_.serial.write("ATH");
    con_.playMusic(kTerminateMusic);
    pause(s_, 1);
    con_.clearScreen();
    con_.beep();
    con_.writeLine(cp("═══ Redial Terminated...Back in Terminal Mode ═══"));
    con_.writeLine(proceedBanner());
    redrawStatusLine(s_);
    return Next::top();
  }

  Next connected() {
    // The elapsed time window counts from this text, so it is taken before the wait for a key,
    // which can last long after the connection.
    s_.state.dialing.callStartTime = timeOfDayText(s_);
    showStatus(s_, " REMOTE COMPUTER ON LINE *** HIT ANY KEY TO PROCEED ***");
    con_.setCursor(12, 15);
    con_.setColours(kBlinkingBrightWhite);
    con_.writeText("  <<<  CONNECTED WITH " + s_.state.dialing.dialedName + "  >>>");
    normalColours(s_);
    con_.setCursor({}, {}, true);
    const Duration phrase = musicLength(kConnectMusic);
    while (con_.readKey().empty()) {
      // Looked at on each turn. With the sound off there is no phrase to repeat, so the wait is
      // for a key alone.
      if (s_.state.soundOff) {
        s_.io.waiter.waitInput(std::nullopt, kKeyInput);
        continue;
      }
      con_.playMusic(kConnectMusic);
      // The MB in the string plays it in the background, as in BASIC's PLAY, so waiting for the
      // length of one phrase keeps the repeats from piling up, while a key still ends the wait
      // early.
      s_.io.waiter.waitInput(phrase, kKeyInput);
    }
    con_.clearScreen();
    redrawStatusLine(s_);
    return Next::top();
  }

  Session& s_;
  Console& con_;
  const std::string dialLine_;
  int delay_;
  std::string start_;
  int tryCount_ = 0;
  int messageRow_ = 2;
  int messageCol_ = 1;
};

}  // namespace

Next redial(Session& s) {
  // Turned away before a Redialer is made, so the terminal screen is not cleared and no dialing
  // command goes out without a number.
  if (s.state.redialNumber.empty()) {
    s.con.beep();
    s.con.writeLine("(nothing to redial)");
    s.con.writeLine(proceedBanner());
    return Next::top();
  }
  return Redialer(s).run();
}

}  // namespace zl
