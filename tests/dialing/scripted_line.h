#pragma once
// A Hayes modem on the rig's fake wire that answers dials as a zl-modemsim
// script says (BUSY, SILENCE, CONNECT in pieces, ...), on the rig's virtual
// time: the modem of the redial tests. A reopen of the port is its DTR drop.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "modemsim/script.h"
#include "modemsim/scripted_modem.h"
#include "support/rig.h"

namespace zl::test {

class ScriptedLine final : public EventSource, private modemsim::RelayLink {
 public:
  ScriptedLine(Rig& rig, std::string_view script)
      : rig_(rig), modem_(parsed(script), *this), opens_(rig.wire.opens.size()) {
    rig_.waiter.addSource(*this);
    rig_.wire.onWrite = [this](const std::string& bytes) {
      noticeReopen();
      writes.push_back({rig_.now(), bytes});
      modem_.fromLine(bytes, rig_.clock.monotonic());
      deliver();
    };
  }
  ~ScriptedLine() override {
    rig_.wire.onWrite = nullptr;
    rig_.waiter.removeSource(*this);
  }

  // What the program wrote, and when (seconds of virtual time).
  struct Write {
    double at;
    std::string bytes;
  };
  std::vector<Write> writes;
  // When the port was closed and opened again.
  std::vector<double> reopens;

  void preparePoll(PollSet& set) override {
    if (auto due = modem_.nextDue()) set.wakeAt(*due);
  }
  void afterPoll(const PollSet&) override {
    noticeReopen();
    modem_.advance(rig_.clock.monotonic());
    deliver();
  }

 private:
  static modemsim::Script parsed(std::string_view script) {
    modemsim::ScriptParse p = modemsim::parseScript(script);
    EXPECT_TRUE(p.script) << p.error;
    return p.script.value_or(modemsim::Script{{modemsim::Answer{}}});
  }
  // The port was closed and opened again since last seen: DTR dropped, and
  // what the modem had for the old port is gone with it.
  void noticeReopen() {
    if (rig_.wire.opens.size() == opens_) return;
    opens_ = rig_.wire.opens.size();
    reopens.push_back(rig_.now());
    rig_.wire.incoming.clear();
    modem_.lineDropped(rig_.clock.monotonic());
  }
  void deliver() { rig_.wire.receive(modem_.takeLine(rig_.clock.monotonic())); }

  bool connect(int) override { return false; }
  void send(std::string_view) override {}
  void hangUp() override {}

  Rig& rig_;
  modemsim::ScriptedModem modem_;
  std::size_t opens_;
};

}  // namespace zl::test
