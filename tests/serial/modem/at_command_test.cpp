/*
 * Checks, table by table, how AT command lines change the modem settings and how result codes are
 * worded, with no port or network involved. Each command row runs on a fresh default
 * ModemSettings, and the row's own function makes the same change to a second default copy, so
 * comparing the two whole structs also catches a change nobody expected. The outcome then says
 * what the modem has to do next, such as dial or answer. The later tests cover resets, queries and
 * the reply formats, which depend on the verbose and quiet settings.
 */
#include <gtest/gtest.h>

#include <functional>

#include "serial/modem/at_command.h"
#include "serial/modem/result_code.h"

namespace zl {
namespace {

using Then = AtOutcome::Then;

// One command line without its "AT" and all that must come of it. The defaulted members let a row
// name only what differs from a plain result.
struct CommandCase {
  const char* body;
  ResultCode result;
  std::function<void(ModemSettings&)> change;  // expected effect on the defaults
  Then then = Then::Result;
  std::string dialString = {};
  bool hangUp = false;
};

// For rows that must leave the settings at their defaults.
void none(ModemSettings&) {}

TEST(AtCommand, RunsCommandLines) {
  // A line runs from left to right and stops at the first wrong command, but what ran before it
  // stays: "E0J" is an error and still turns echo off. Spaces between commands are optional, and a
  // dial takes the rest of the line, so "E0DT host E1" dials "host E1".
  const CommandCase cases[] = {
      {"", ResultCode::Ok, none},
      {"E0", ResultCode::Ok, [](ModemSettings& s) { s.echo = false; }},
      {"e0 v0 q1", ResultCode::Ok,
       [](ModemSettings& s) { s.echo = false, s.verbose = false, s.quiet = true; }},
      {"E", ResultCode::Ok, [](ModemSettings& s) { s.echo = false; }},
      {"E2", ResultCode::Error, none},
      {"E0J", ResultCode::Error, [](ModemSettings& s) { s.echo = false; }},
      {"S0=1", ResultCode::Ok, [](ModemSettings& s) { s.s[0] = 1; }},
      {"S7=30S12=25 S2=255", ResultCode::Ok,
       [](ModemSettings& s) { s.s[7] = 30, s.s[12] = 25, s.s[2] = 255; }},
      {"S0=256", ResultCode::Error, none},
      {"S256=1", ResultCode::Error, none},
      {"S0=1234", ResultCode::Error, none},
      {"&C1&D2 X4 L0 M1 &W", ResultCode::Ok, none},
      {"&Z", ResultCode::Error, none},
      {"H", ResultCode::Ok, none, Then::Result, "", true},
      {"H0", ResultCode::Ok, none, Then::Result, "", true},
      {"A", ResultCode::Ok, none, Then::Answer},
      {"AE0", ResultCode::Ok, none, Then::Answer},  // A ends the line
      {"O", ResultCode::Ok, none, Then::Online},
      {"DT bbs.example.org:23", ResultCode::Ok, none, Then::Dial, "bbs.example.org:23"},
      {"DTbbs.example.org", ResultCode::Ok, none, Then::Dial, "bbs.example.org"},
      {"dp555-1234 ", ResultCode::Ok, none, Then::Dial, "555-1234"},
      {"D 127.0.0.1:2323", ResultCode::Ok, none, Then::Dial, "127.0.0.1:2323"},
      {"E0DT host E1", ResultCode::Ok, [](ModemSettings& s) { s.echo = false; }, Then::Dial,
       "host E1"},
      {"HDT host", ResultCode::Ok, none, Then::Dial, "host", true},
      {"*T0", ResultCode::Ok, [](ModemSettings& s) { s.telnet = TelnetUse::Raw; }},
      {"*T1", ResultCode::Ok, [](ModemSettings& s) { s.telnet = TelnetUse::Telnet; }},
      {"*T3", ResultCode::Error, none},
      {"*R1", ResultCode::Ok, [](ModemSettings& s) { s.rateEmulation = true; }},
      {"*L127.0.0.1:4000", ResultCode::Ok,
       [](ModemSettings& s) {
         s.listenAt = HostPort{"127.0.0.1", 4000};
       }},
      {"*L4000 S0=1", ResultCode::Ok,
       [](ModemSettings& s) {
         s.listenAt = HostPort{"127.0.0.1", 4000}, s.s[0] = 1;
       }},
      {"*L0.0.0.0:23", ResultCode::Ok,
       [](ModemSettings& s) {
         s.listenAt = HostPort{"0.0.0.0", 23};
       }},
      {"*Lhost", ResultCode::Error, none},  // a port is needed
      {"*L:23", ResultCode::Error, none},
      {"*X", ResultCode::Error, none},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    ModemSettings settings;
    AtOutcome out = executeAtLine(c.body, settings, "");
    ModemSettings expected;
    c.change(expected);
    EXPECT_EQ(settings, expected);
    EXPECT_EQ(out.then, c.then);
    // Rows that dial, answer or go online have their result code left unchecked, so the Ok in them
    // carries no meaning.
    if (c.then == Then::Result) {
      EXPECT_EQ(out.result, c.result);
    }
    EXPECT_EQ(out.dialString, c.dialString);
    EXPECT_EQ(out.hangUp, c.hangUp);
    EXPECT_EQ(out.text, "");
  }
}

TEST(AtCommand, ResetsAndReports) {
  ModemSettings changed;
  executeAtLine("E0V0S0=3*T1*R1*L4000", changed, "");

  ModemSettings s = changed;
  // &F and Z both restore the defaults; only Z asks for a hangup as well.
  EXPECT_EQ(executeAtLine("&F", s, "").hangUp, false);
  EXPECT_EQ(s, ModemSettings{});

  s = changed;
  EXPECT_EQ(executeAtLine("Z", s, "").hangUp, true);
  EXPECT_EQ(s, ModemSettings{});

  s = ModemSettings{};
  // Registers are shown as three digits, so 50 reads "050".
  EXPECT_EQ(executeAtLine("S7?", s, "").text, "\r\n050\r\n");
  EXPECT_EQ(executeAtLine("I", s, "").text, "\r\n" + std::string(kModemIdentity) + "\r\n");
  EXPECT_EQ(executeAtLine("*L?", s, "127.0.0.1:2323").text, "\r\n127.0.0.1:2323\r\n");
  // Without verbose the leading CR LF goes and the trailing one stays.
  s.verbose = false;
  EXPECT_EQ(executeAtLine("S12?", s, "").text, "050\r\n");
}

TEST(ResultCode, VerboseNumericAndQuiet) {
  ModemSettings verbose;
  ModemSettings numeric;
  numeric.verbose = false;
  ModemSettings quiet;
  quiet.quiet = true;
  // Verbose text stands between CR LF pairs, and CONNECT names the speed except at 300 baud. The
  // numeric form is the digit and a lone CR, so CONNECT at 2400 is just "1". Quiet gives nothing.
  struct Case {
    ResultCode code;
    const ModemSettings& settings;
    long baud;
    const char* text;
  } cases[] = {
      {ResultCode::Ok, verbose, 1200, "\r\nOK\r\n"},
      {ResultCode::Connect, verbose, 2400, "\r\nCONNECT 2400\r\n"},
      {ResultCode::Connect, verbose, 300, "\r\nCONNECT\r\n"},
      {ResultCode::NoCarrier, verbose, 1200, "\r\nNO CARRIER\r\n"},
      {ResultCode::NoAnswer, verbose, 1200, "\r\nNO ANSWER\r\n"},
      {ResultCode::Ok, numeric, 1200, "0\r"},
      {ResultCode::Connect, numeric, 2400, "1\r"},
      {ResultCode::Ring, numeric, 2400, "2\r"},
      {ResultCode::NoDialtone, numeric, 2400, "6\r"},
      {ResultCode::Busy, numeric, 2400, "7\r"},
      {ResultCode::NoAnswer, numeric, 2400, "8\r"},
      {ResultCode::Ok, quiet, 1200, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(resultText(c.code, c.settings, c.baud), c.text) << c.text;
}

}  // namespace
}  // namespace zl
