// The file-existence tests of the rename command and the WMODEM transfer
// table: their answers, the table's message, and that neither reaches the
// error handler.

#include "session/core/file_exists.h"

#include <gtest/gtest.h>

#include "support/rig.h"

namespace zl::test {
namespace {

TEST(FileExists, AnswersWithoutTheErrorHandler) {
  Rig rig;
  rig.dir.mkdir("DIR");
  rig.writeFile("THERE.TXT", "x");
  rig.startClean();
  rig.session.con.setCursor(5, 1);
  bool answers[4] = {};
  rig.waiter.at(rig.clock.monotonic(), [&] {
    answers[0] = fileExists(rig.session, "there.txt");
    answers[1] = fileExists(rig.session, "DIR");
    answers[2] = reportMissingFile(rig.session, "THERE.TXT");
    answers[3] = reportMissingFile(rig.session, "Z:GONE.TXT");
  });
  rig.run();
  EXPECT_TRUE(answers[0]);
  EXPECT_FALSE(answers[1]);  // a directory cannot be opened as a file
  EXPECT_FALSE(answers[2]);
  EXPECT_TRUE(answers[3]);
  EXPECT_EQ(rig.row(5), " File not found");
  EXPECT_EQ(rig.row(6), "");
  EXPECT_EQ(rig.session.scratch, nullptr);
  EXPECT_FALSE(rig.fileExists("ZLK-ERR.DOC"));
  EXPECT_EQ(rig.sound.bells(), 0);
}

}  // namespace
}  // namespace zl::test
