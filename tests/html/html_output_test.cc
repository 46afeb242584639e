// The --html page on standard output, through the real binary.
#include <gtest/gtest.h>

#include "test_support.h"

namespace {

const char kLog[] =
    "B 01-17-1994 21:30:05 begin\r\n"
    "@ 01ab23cd.PKT S=10240b D=1:234/5 O=1:234/99\r\n"
    "+ EchoMail: SYSOP_CHAT 12 (Sent=24) (Dupes=1)\r\n"
    "E 01-17-1994 21:34:12 end (247 sec)\r\n";

TEST(HtmlOutput, PageAloneOnStandardOutput) {
  ScopedTempDir dir;
  write_file(dir.file("CAIRN.LOG"), kLog);
  BinaryResult r = run_binary(dir.path, {"CAIRN.LOG", "--html", "-"});
  EXPECT_EQ(r.status, 0);
  // The console went to standard error: standard output is the page alone.
  EXPECT_EQ(r.output.rfind("<!DOCTYPE html>\n", 0), 0u) << r.output.substr(0, 200);
  EXPECT_EQ(r.output.substr(r.output.size() - 8), "</html>\n");
  EXPECT_NE(r.output.find("<th scope=\"row\">SYSOP_CHAT</th><td>12</td>"), std::string::npos);
  EXPECT_FALSE(file_exists(dir.file("CAIRNLOG.RPT")));

  // Nothing else may share standard output with it.
  for (const char* other : {"-o-", "--json=-"}) {
    BinaryResult refused = run_binary(dir.path, {"CAIRN.LOG", "--html", "-", other});
    EXPECT_EQ(refused.status, 2) << other;
  }
}

}  // namespace
