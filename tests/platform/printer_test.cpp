/*
 * Checks the way from printed text to output bytes: PrinterFormat adds line feeds and breaks long
 * lines, printerDevice turns a name into a device, and LinuxPrinters uses both to fill spool
 * files. FakePrinters, the double for other tests, has to format in the same way and fail on
 * request. The column lasts from one write to the next, so the order of writes within a test
 * decides where lines break.
 */
#include <gtest/gtest.h>

#include "platform/linux_printer.h"
#include "platform/platform_error.h"
#include "platform/printer_format.h"
#include "support/error_code_of.h"
#include "support/fake_printer.h"
#include "support/temp_dir.h"

namespace zl {
namespace {

TEST(PrinterFormat, LineFeedsAndLineBreaks) {
  struct Case {
    int width;
    std::string text, printed;
  };
  // A full line is broken only when another character comes: at width 3, "abc" waits, and "d" then
  // brings the line end first. Width 255 means no limit, so 300 characters stay in one piece,
  // while 254 still breaks.
  const Case cases[] = {
      {80, "abc\r", "abc\r\n"},
      {80, "\r\r", "\r\n\r\n"},
      {80, "a\nb", "a\nb"},
      {3, "abcdef\r", "abc\r\ndef\r\n"},
      {3, "abc\r", "abc\r\n"},  // a full line and its CR make one line end
      {3, "abcd", "abc\r\nd"},
      {3, "ab\rcdef", "ab\r\ncde\r\nf"},
      {1, "ab", "a\r\nb"},
      {255, std::string(300, 'a'), std::string(300, 'a')},
      {254, std::string(255, 'a'), std::string(254, 'a') + "\r\na"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PrinterFormat(c.width).format(c.text), c.printed)
        << c.width << " " << c.text.substr(0, 10);
}

TEST(PrinterFormat, ColumnCarriesOverBetweenCalls) {
  PrinterFormat format(3);
  EXPECT_EQ(format.format("ab"), "ab");
  // The column is 2 after "ab"; "c" fills the line and "d" needs a new one.
  EXPECT_EQ(format.format("cd"), "c\r\nd");
  // The CR sets the column back to 0, so the three characters below fit without a break.
  EXPECT_EQ(format.format("\r"), "\r\n");
  EXPECT_EQ(format.format("xyz"), "xyz");
}

TEST(PrinterNames, DevicesAndBadNames) {
  struct Case {
    const char* name;
    const char* device;
  };
  // LPT names need their colon, PRN works with or without it, and a path stands for itself.
  const Case good[] = {{"LPT1:", "LPT1"}, {"lpt2:", "LPT2"}, {"Lpt3:", "LPT3"},
                       {"PRN", "LPT1"},   {"prn:", "LPT1"},  {"/dev/null", "/dev/null"}};
  for (const auto& c : good) EXPECT_EQ(printerDevice(c.name), c.device) << c.name;
  for (const char* bad : {"LPT1", "LPT4:", "LPT0:", "COM1:", "", "printer.txt", "PRN1"})
    EXPECT_EQ(codeOf([&] { printerDevice(bad); }), ErrorCode::BadFileName) << bad;
}

TEST(LinuxPrinters, SpoolFilesWidthsAndErrors) {
  TempDir tmp;
  LinuxPrinters printers(tmp.path());
  // The opened printer lives only until the end of the statement, and the second open has to add
  // to the spool file, not empty it.
  printers.open("LPT2:")->write("hi\r");
  printers.open("lpt2:")->write("again\r");
  EXPECT_EQ(tmp.read("LPT2.PRN"), "hi\r\nagain\r\n");

  printers.setWidth("PRN", 4);  // PRN is LPT1
  printers.open("LPT1:")->write("abcdefgh\r");
  // Goes to LPT1 with its width of 4: "1234" fills a line and "56" leaves the column at 2, where
  // the next call continues, giving "567".
  printers.directPrint("123456");
  printers.directPrint("7\r");
  EXPECT_EQ(tmp.read("LPT1.PRN"), "abcd\r\nefgh\r\n1234\r\n567\r\n");

  printers.open(tmp.at("paper.txt"))->write("x\r");
  EXPECT_EQ(tmp.read("paper.txt"), "x\r\n");

  EXPECT_EQ(codeOf([&] { printers.open("COM1:"); }), ErrorCode::BadFileName);
  EXPECT_EQ(codeOf([&] { printers.open(tmp.at("no/such/dir")); }), ErrorCode::DeviceUnavailable);
  // A width out of range and an unknown printer give different codes: 0 and 256 are illegal
  // values, LPT9: is a bad name.
  EXPECT_EQ(codeOf([&] { printers.setWidth("LPT1:", 0); }), ErrorCode::IllegalFunction);
  EXPECT_EQ(codeOf([&] { printers.setWidth("LPT1:", 256); }), ErrorCode::IllegalFunction);
  EXPECT_EQ(codeOf([&] { printers.setWidth("LPT9:", 80); }), ErrorCode::BadFileName);
}

TEST(FakePrinters, RecordsFormattedTextAndFailsOnRequest) {
  FakePrinters printers;
  // Set under LPT1: but in force for PRN, the same device, so "abc" breaks after "b".
  printers.setWidth("LPT1:", 2);
  auto lpt = printers.open("PRN");
  lpt->write("abc\r");
  printers.directPrint("d\r");
  EXPECT_EQ(printers.printed("LPT1:"), "ab\r\nc\r\nd\r\n");
  EXPECT_EQ(printers.printed("LPT2:"), "");
  EXPECT_EQ(printers.width("prn"), 2);

  printers.failOpen(ErrorCode::DeviceTimeout);
  EXPECT_EQ(codeOf([&] { printers.open("LPT1:"); }), ErrorCode::DeviceTimeout);
  EXPECT_NO_THROW(printers.open("LPT1:"));  // once
  // The failed open is not counted: only the first one and the one after the failure are.
  EXPECT_EQ(printers.opens(), 2);

  // With false the failure lasts: it hits the printer already open and directPrint too, until
  // clearFailures(). The refused "x" is not recorded.
  printers.failWrite(ErrorCode::OutOfPaper, false);
  EXPECT_EQ(codeOf([&] { lpt->write("x"); }), ErrorCode::OutOfPaper);
  EXPECT_EQ(codeOf([&] { printers.directPrint("x"); }), ErrorCode::OutOfPaper);
  printers.clearFailures();
  lpt->write("y");
  EXPECT_EQ(printers.printed("LPT1:"), "ab\r\nc\r\nd\r\ny");
}

}  // namespace
}  // namespace zl
