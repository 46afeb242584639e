// The options through the real binary: what the command line decides before
// the banner, and that a refused command line touches no file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/help_text.h"
#include "run/option_table.h"
#include "test_support.h"

namespace {

const char kLog[] =
    "B 01-17-1994 21:30:05 begin\r\n"
    "+ EchoMail: SYSOP_CHAT 12 (Sent=24) (Dupes=1)\r\n"
    "E 01-17-1994 21:34:12 end (247 sec)\r\n";

const std::string kHint = "Try 'cairnlog --help' for more information.\n";

struct EarlyCase {
  std::vector<std::string> args;
  int status;
  std::string output;  // "HELP": what --help prints
  std::string errors;
};

TEST(LongOptions, DecidedBeforeAnythingIsReadOrWritten) {
  const EarlyCase cases[] = {
      {{"--help", "-k"}, 0, "HELP", ""},
      {{"-k", "--version", "--bogus"}, 0, "CAIRNLog v1.0\n", ""},
      {{"CAIRN.LOG", "-l", "--bogus", "-k"}, 2, "", "cairnlog: unknown option --bogus\n" + kHint},
      {{"--bogus", "--help"}, 2, "", "cairnlog: unknown option --bogus\n" + kHint},
      {{"--"}, 2, "", "cairnlog: unknown option --\n" + kHint},
      {{"--help=x"}, 2, "", "cairnlog: unknown option --help=x\n" + kHint},
      {{"--HELP"}, 2, "", "cairnlog: unknown option --HELP\n" + kHint},
      {{"--hel"}, 2, "", "cairnlog: unknown option --hel\n" + kHint},
      {{"--version=1"}, 2, "", "cairnlog: unknown option --version=1\n" + kHint},
      {{"--quiet=yes"}, 2, "", "cairnlog: unknown option --quiet=yes\n" + kHint},
      {{"-k", "--unparsed"}, 2, "", "cairnlog: option --unparsed requires a value\n" + kHint},
      {{"--threads=0"}, 2, "", "cairnlog: invalid value for --threads: 0\n" + kHint},
      {{"--threads", "65"}, 2, "", "cairnlog: invalid value for --threads: 65\n" + kHint},
      {{"--threads=2x"}, 2, "", "cairnlog: invalid value for --threads: 2x\n" + kHint},
      {{"--chunk-size=4q"}, 2, "", "cairnlog: invalid value for --chunk-size: 4q\n" + kHint},
      {{"--chunk-size=M"}, 2, "", "cairnlog: invalid value for --chunk-size: M\n" + kHint},
      {{"--chunk-size=0k"}, 2, "", "cairnlog: invalid value for --chunk-size: 0k\n" + kHint},
      // A separate value is taken whatever it looks like, and the walk goes on.
      {{"--unparsed", "--help", "--bogus"}, 2, "", "cairnlog: unknown option --bogus\n" + kHint},
      // What ends the run after the banner waits for the whole line.
      {{"-rq", "--bogus"}, 2, "", "cairnlog: unknown option --bogus\n" + kHint},
      {{"-h", "--version"}, 0, "CAIRNLog v1.0\n", ""},
      {{"NOSUCH.LOG", "--top=x"}, 2, "", "cairnlog: invalid value for --top: x\n" + kHint},
      {{"--top=0000000000005", "--threads=65"}, 2, "",
       "cairnlog: invalid value for --threads: 65\n" + kHint},
  };
  ScopedTempDir dir;
  std::string help = run_binary(dir.path, {"--help"}).output;
  for (const EarlyCase& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : ""));
    write_file(dir.file("CAIRN.LOG"), kLog);
    BinaryResult r = run_binary(dir.path, c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.output, c.output == "HELP" ? help : c.output);
    EXPECT_EQ(r.errors, c.errors);
    EXPECT_TRUE(file_exists(dir.file("CAIRN.LOG")));
    EXPECT_FALSE(file_exists(dir.file("CAIRNLOG.RPT")));
    EXPECT_FALSE(file_exists(dir.file("CAIRNLOG.DAT")));
  }
}

TEST(LongOptions, TheLongHelpIsTheHelpTextAndALineForEveryOptionOfTheParser) {
  ScopedTempDir dir;
  std::string short_help = run_binary(dir.path, {"-h"}).output;
  BinaryResult r = run_binary(dir.path, {"--help"});
  EXPECT_EQ(r.status, 0);
  std::string lines = "\nLong options:\n";
  for (const Option& option : long_options()) {
    std::string line = long_option_help_line(option);
    SCOPED_TRACE(line);
    std::string head = "  --" + std::string(option.name) +
                       (option.form == ValueForm::required ? "=" + std::string(option.value_name) : "") + " ..";
    EXPECT_EQ(line.rfind(head, 0), 0u);
    EXPECT_EQ(line.substr(kHelpTextColumn - 2, 2), ". ");
    EXPECT_GT(line.size(), kHelpTextColumn + 10);  // says what the option does
    EXPECT_LE(line.size(), 80u);                   // 79 columns and the line end
    lines += line;
  }
  EXPECT_EQ(r.output, short_help + lines);
}

TEST(LongOptions, ValuesOfSwitchesAndTheTitleAreNoOptions) {
  ScopedTempDir dir;
  write_file(dir.file("CAIRN.LOG"), kLog);
  // The separate value of -o is a file name, however it looks.
  BinaryResult r = run_binary(dir.path, {"-o", "--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.errors, "");
  EXPECT_TRUE(file_exists(dir.file("--HELP")));
  // -t takes the rest of the line, long options included.
  r = run_binary(dir.path, {"-tNightly", "--bogus"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.errors, "");
  EXPECT_NE(read_file(dir.file("CAIRNLOG.RPT")).find("Nightly --bogus"), std::string::npos);
}

}  // namespace
