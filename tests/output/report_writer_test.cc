/*
 * Sends report lines through a ReportContext to a report file, to messages or to both, and
 * compares the published results. Layout is checked first: centring, the run heading and the title
 * line. Then come part breaks, which appear in the messages but leave the file continuous,
 * failures to create or write the file, and the size limit of echomail parts. Output is read back
 * after publish_outputs, since that call puts it in place.
 */
#include "output/report_writer.h"

#include <gtest/gtest.h>

#include "output/message_writer.h"
#include "text_run.h"
#include "stats/tables.h"
#include "test_support.h"

struct ReportWriterTest : ::testing::Test {
  ScopedTempDir dir;
  TextRun run;
  ReportContext out{run.console, run.settings, run.report, run.messages};
  std::string console_text;
  void SetUp() override {
    run.console.capture = &console_text;
    run.settings.report_file = dir.file("OUT.RPT");
    run.settings.write_report_file = 1;
    run.report.heading.system_address = "1:234/5";
    run.report.heading.first_day = "1994-01-17";
    run.report.heading.last_day = "1994-01-18";
    console_text.clear();
  }
  // An open message part is closed first so that it is complete when published; with no part open
  // that call does nothing.
  std::string report() {
    message_end_part(out);
    EXPECT_TRUE(publish_outputs(run));
    return read_file(dir.file("OUT.RPT"));
  }
  // Returns the text after the binary header, including the closing NUL, or an empty string if
  // there is no more than a header.
  std::string message(int number) {
    std::string m = read_file(dir.file(std::to_string(number) + ".msg"));
    return m.size() > kMessageHeaderSize ? m.substr(kMessageHeaderSize) : std::string();
  }
};

TEST_F(ReportWriterTest, CentringTitlePeriodAndHeadingOnce) {
  report_end_line(out);  // reaches the file before the heading: the heading waits for text
  report_title(out, "Runtime Statistics");
  report_period(out);
  // Lines are centred on 80 columns and an odd remainder is rounded up: 79 characters get one
  // leading space, 80 get none, and "12345" gets 38 for its 75 free columns.
  report_centred(out, std::string(79, 'x'));
  report_centred(out, std::string(80, 'y'));
  report_centred(out, "12345");
  std::string heading = std::string(17, ' ') + "EchoMail Processing Log of Activity for 1:234/5\n\n";
  EXPECT_EQ(report(), "\n" + heading + std::string(31, ' ') + "Runtime Statistics\n" +
                          std::string(31, ' ') + std::string(18, '=') + "\n" +
                          std::string(24, ' ') + "Period: 1994-01-17 to 1994-01-18\n" + " " +
                          std::string(79, 'x') + "\n" + std::string(80, 'y') + "\n" +
                          std::string(38, ' ') + "12345\n");
  EXPECT_EQ(console_text, "generating report to file " + dir.file("OUT.RPT") + "\n");
}

TEST_F(ReportWriterTest, TitleLineAndEmptyAddress) {
  run.report.heading.system_address = "";
  // The title line is neither centred nor cut: all 85 characters come out below the heading,
  // followed by an empty line.
  run.settings.title = std::string(85, 't');
  report_text(out, "x");
  report_end_line(out);
  EXPECT_EQ(report(), std::string(20, ' ') + "EchoMail Processing Log of Activity for \n" +
                          std::string(85, 't') + "\n\nx\n");
}

TEST_F(ReportWriterTest, BothSinksAndPartBreaks) {
  run.settings.message_mode = 1;
  run.settings.message_dir = dir.path;
  run.report.report_title_text = "Network";
  report_end_line(out);  // no part open: reaches only the file
  report_text(out, "row 1");
  report_end_line(out);
  // The break ends the part with the continuation note, then runs the callback with the file
  // suppressed. The repeated title thus reaches the next message alone, and the file goes straight
  // from row 1 to row 2.
  report_part_break(out, [](ReportContext& r) {
    report_end_line(r);  // part just ended, file suppressed: reaches no sink
    report_title(r, "Network (continued)");
  });
  report_text(out, "row 2");
  report_end_line(out);
  std::string heading = std::string(17, ' ') + "EchoMail Processing Log of Activity for 1:234/5";
  EXPECT_EQ(report(), "\n" + heading + "\n\nrow 1\nrow 2\n");
  EXPECT_EQ(message(2), heading + "\r\rrow 1\r\r" + std::string(27, ' ') +
                            "(continued in next message)\r" + std::string(1, '\0'));
  // The second message starts with the continued title and not with the run heading, which is
  // written once per run.
  EXPECT_EQ(message(3), std::string(31, ' ') + "Network (continued)\r" + std::string(31, ' ') +
                            std::string(19, '=') + "\rrow 2\r" + std::string(1, '\0'));
}

TEST_F(ReportWriterTest, MessagesOnlyNeverOpensTheFile) {
  run.settings.write_report_file = 0;
  run.settings.message_mode = 1;
  run.settings.message_dir = dir.path + "/";
  report_text(out, "x");
  report();
  EXPECT_FALSE(file_exists(dir.file("OUT.RPT")));
  EXPECT_EQ(console_text.find("generating"), std::string::npos);
}

TEST(ReportFileErrors, FailedWriteIsReportedAtClose) {
  TextRun run;
  std::string console_text, errors;
  run.console.capture = &console_text;
  run.console.capture_err = &errors;
  run.settings.write_report_file = 1;
  // /dev/full can be opened but fails on writing with "No space left on device", so this reaches
  // the write error and not the one for creating a file.
  run.settings.report_file = "/dev/full";
  add_date(run.stats, run.console, "d");
  ReportContext out = text_context(run);
  report_text(out, std::string(40000, 'x'));
  EXPECT_FALSE(publish_outputs(run));
  EXPECT_EQ(errors, "cairnlog: cannot write /dev/full: No space left on device\n");
  EXPECT_EQ(console_text.find("generating report"), std::string::npos);
}

TEST(ReportFileErrors, AnUncreatableFileIsNotMade) {
  TextRun run;
  std::string console_text, errors;
  run.console.capture = &console_text;
  run.console.capture_err = &errors;
  run.settings.write_report_file = 1;
  run.settings.report_file = "/nonexistent-dir/X.RPT";
  ReportContext out = text_context(run);
  report_end_line(out);
  report_text(out, "more");
  EXPECT_FALSE(publish_outputs(run));
  // Output goes on after the failed creation, yet the comparison allows a single error line.
  EXPECT_EQ(errors, "cairnlog: cannot write /nonexistent-dir/X.RPT: No such file or directory\n");
}

TEST_F(ReportWriterTest, EchomailPartsBreakBeforeTheTextLimit) {
  run.settings.write_report_file = 0;
  run.settings.message_mode = 1;
  run.settings.message_dir = dir.path + "/";
  report_text(out, "x");  // the part opens with the run heading
  size_t held = message_part_text_size(run.messages);
  // Fills the part to 10 characters below the limit. A row of 9 and its line end just fit, while a
  // row of 10 needs 11 and makes the part full.
  report_text(out, std::string(kPartTextLimit - held - 10, 'x'));
  struct Case {
    const char* echomail;
    size_t row;  // without its line end
    bool full;
  } cases[] = {{"", 5000, false}, {"2:280/464", 9, false}, {"2:280/464", 10, true}};
  // Without an echomail address the limit does not apply, so even 5000 characters fit. The
  // question does not add the row: otherwise the row of 9 would not fit afterwards.
  for (const Case& c : cases) {
    run.settings.echomail_address = c.echomail;
    EXPECT_EQ(report_part_full(out, std::string(c.row, 'r')), c.full) << c.echomail << c.row;
  }
  run.settings.echomail_address.clear();
}
