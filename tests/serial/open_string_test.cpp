#include "serial/open_string.h"
#include "serial/open_text.h"

#include <gtest/gtest.h>

#include "platform/platform_error.h"

namespace zl {
namespace {

struct GoodCase {
  const char* text;
  const char* port;
  LineConfig line;
};

TEST(OpenString, ParsesPortAndLine) {
  const GoodCase cases[] = {
      {"COM1:1200,N,8,1,CS,DS", "COM1:", {1200, 'N', 8, 1}},
      {"COM2:2400,E,7,1", "COM2:", {2400, 'E', 7, 1}},
      {"/dev/pts/7:115200,N,8,1", "/dev/pts/7:", {115200, 'N', 8, 1}},
      // A device named by its place on the bus has colons of its own.
      {"/dev/serial/by-path/pci-0000:00:14.0-usb-0:2:1.0-port0:9600,N,8,1,CS",
       "/dev/serial/by-path/pci-0000:00:14.0-usb-0:2:1.0-port0:",
       {9600, 'N', 8, 1}},
      {"COM1:450,o,5,2", "COM1:", {450, 'O', 5, 2}},
      {"COM1:230400,M,6,1", "COM1:", {230400, 'M', 6, 1}},
      {"COM1:75,S,8", "COM1:", {75, 'S', 8, 2}},  // 2 stop bits at 75 and 110
      {"COM1:110", "COM1:", {110, 'E', 7, 2}},
      {"COM1:110,N,8,1", "COM1:", {110, 'N', 8, 1}},
      // BASIC's defaults for what is left out: 300 baud, E, 7, 1.
      {"COM1:", "COM1:", {300, 'E', 7, 1}},
      {"COM1:,,8", "COM1:", {300, 'E', 8, 1}},
      {"COM1:9600,N", "COM1:", {9600, 'N', 7, 1}},
      {"COM1: 9600 , N ,8,1", "COM1:", {9600, 'N', 8, 1}},
      // An option ends the positional items early.
      {"COM1:2400,N,8,CS", "COM1:", {2400, 'N', 8, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    OpenSpec spec = parseOpenString(c.text);
    EXPECT_EQ(spec.port, c.port);
    EXPECT_EQ(spec.line, c.line);
  }
}

TEST(OpenString, ParsesOptions) {
  OpenSpec none = parseOpenString("COM1:1200,N,8,1");
  EXPECT_FALSE(none.ctsWaitMs || none.dsrWaitMs || none.cdWaitMs);
  EXPECT_FALSE(none.rtsOff || none.lineFeeds || none.parityCheck);

  OpenSpec all = parseOpenString("COM1:1200,N,8,1,cs,DS500,CD65535,RS,LF,,PE,BIN,ASC,");
  EXPECT_EQ(all.ctsWaitMs, 0);
  EXPECT_EQ(all.dsrWaitMs, 500);
  EXPECT_EQ(all.cdWaitMs, 65535);
  EXPECT_TRUE(all.rtsOff);
  EXPECT_TRUE(all.lineFeeds);
  EXPECT_TRUE(all.parityCheck);
}

TEST(OpenString, RejectsBadTextWithError64) {
  const char* cases[] = {
      "COM1",                     // no colon
      ":1200,N,8,1",              // no port name
      "COM1:1201,N,8,1",          // not a supported rate
      "COM1:-300",                // negative
      "COM1:12OO,N,8,1",          // not a number
      "COM1:1200,X,8,1",          // parity
      "COM1:1200,NE,8,1",         // parity of two letters
      "COM1:1200,N,4,1",          // data bits
      "COM1:1200,N,9,1",          // data bits
      "COM1:1200,N,8,3",          // stop bits
      "COM1:1200,N,8,1.5",        // stop bits
      "COM1:1200,N,8,1,XX",       // unknown option
      "COM1:1200,N,8,1,CSX",      // wait not a number
      "COM1:1200,N,8,1,DS65536",  // wait too long
      "COM1:1200,N,8,1,CD-1",     // negative wait
      "COM1:1200,N,8,1,1200",     // a fifth positional item
      "COM1:1200,N,8,1,RS5",      // RS takes no number
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    try {
      parseOpenString(text);
      ADD_FAILURE() << "accepted";
    } catch (const PlatformError& e) {
      EXPECT_EQ(e.number(), 64);
    }
  }
}

TEST(OpenString, ParameterTextFollowsThePortName) {
  EXPECT_EQ(parameterText("COM1:1200,N,8,1,CS,DS", 10), "1200,N,8,1");
  EXPECT_EQ(parameterText("/dev/serial/by-path/pci-0000:00:14.0-port0:2400,E,7,1", 10),
            "2400,E,7,1");
}

TEST(OpenString, PortDeviceDropsTheColon) {
  EXPECT_EQ(portDevice("COM1:"), "COM1");
  EXPECT_EQ(portDevice("/dev/pts/5:"), "/dev/pts/5");
  EXPECT_EQ(portDevice("/dev/pts/5"), "/dev/pts/5");
}

}  // namespace
}  // namespace zl
