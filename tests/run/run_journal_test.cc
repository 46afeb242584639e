// The journal of a run: what a later run does with the journal of a run
// that died after or before its commit, and the message folder's serial
// file that must not be a link.
#include "run/run_journal.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/content_hash.h"
#include "platform/files.h"
#include "test_support.h"

namespace {

const char kLog[] =
    "B 01-17-1994 21:30:05 begin\r\n"
    "@ 01ab23cd.PKT S=10240b D=1:234/5 O=1:234/99\r\n"
    "+ EchoMail: SYSOP_CHAT 12 (Sent=24) (Dupes=1)\r\n"
    "E 01-17-1994 21:34:12 end (247 sec)\r\n";

const char kBlock[] = "\n0,1,2026-12-21,CAIRNLog v1.0,1\n1,01-17-1994,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\n";

struct DeadRun : ::testing::Test {
  ScopedTempDir dir;
  Journal journal;
  // What a run killed after making its outputs left: a report and a
  // message part under temporary names, the log it was to delete, and its
  // journal, no longer locked.
  void SetUp() override {
    mkdir(dir.file("MSGS").c_str(), 0755);
    write_file(dir.file("CAIRN.LOG"), kLog);
    write_file(dir.file("EMPTY.LOG"), "");
    write_file(dir.file(".R.RPT.99999-0"), "the report of the night\n");
    write_file(dir.file("MSGS/.cairnlog-part-99999-1.tmp"), std::string(190, '\0') + "text\r" + '\0');
    MadeFile report;
    report.kind = MadeKind::renamed;
    report.temporary = dir.file(".R.RPT.99999-0");
    report.final = dir.file("R.RPT");
    report.line = "generating report to file R.RPT\n";
    MadeFile part;
    part.kind = MadeKind::message_part;
    part.temporary = ".cairnlog-part-99999-1.tmp";
    part.folder = "MSGS/";
    part.folder_path = dir.file("MSGS/");
    part.part_number = 1;
    part.title = "Runtime Statistics";
    struct stat st;
    ASSERT_EQ(stat(dir.file("MSGS/.cairnlog-part-99999-1.tmp").c_str(), &st), 0);
    part.inode = st.st_ino;
    journal.files = {report, part};
    journal.logs = {JournalLog{"CAIRN.LOG", dir.file("CAIRN.LOG"), file_stamp(dir.file("CAIRN.LOG"))}};
    journal.blocks_length = static_cast<int64_t>(std::strlen(kBlock));
    journal.blocks_hash = text_hash(kBlock);
    ASSERT_TRUE(write_journal(journal, dir.file("CAIRNLOG.DAT"), "2026-12-21"));
    close_file(journal.fd);  // its run is dead: the lock is free
  }
  std::vector<std::string> names(const std::string& folder) {
    std::vector<std::string> all;
    for (const auto& e : std::filesystem::directory_iterator(folder))
      all.push_back(e.path().filename().string());
    std::sort(all.begin(), all.end());
    return all;
  }
};

TEST_F(DeadRun, ItsCommittedOutputsArePublishedFirst) {
  write_file(dir.file("CAIRNLOG.DAT"), std::string("\n0,1,2026-12-20,CAIRNLog v1.0,0\n") + kBlock);
  BinaryResult r = run_binary(dir.path, {"EMPTY.LOG", "-l", "-rx"});
  EXPECT_EQ(r.status, 0) << r.output << r.errors;
  EXPECT_NE(r.output.find("publishing the outputs of the run of 2026-12-21\n"
                          "generating report to file R.RPT\n"
                          "writing message part 1 to MSGS/2.MSG [Runtime Statistics]\n"
                          "deleting log file cairn.log\n"),
            std::string::npos)
      << r.output;
  EXPECT_EQ(read_file(dir.file("R.RPT")), "the report of the night\n");
  EXPECT_EQ(names(dir.file("MSGS")), std::vector<std::string>{"2.msg"});
  EXPECT_FALSE(file_exists(dir.file("CAIRN.LOG")));
  EXPECT_FALSE(file_exists(journal.path));
}

TEST_F(DeadRun, WhenItsNightWasAllThereWasToReadTheRunEndsWithIt) {
  // The finishing deletes the log the nightly job names: an empty night of
  // this run's own would replace the data files just published.
  write_file(dir.file("CAIRNLOG.DAT"), kBlock);
  write_file(dir.file("N.JSON"), "the document of the night\n");
  BinaryResult r = run_binary(dir.path, {"CAIRN.LOG", "-l", "-k", "-oR.RPT", "--json", "N.JSON"});
  EXPECT_EQ(r.status, 0) << r.output << r.errors;
  EXPECT_NE(r.output.find("deleting log file cairn.log\n"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("No log data found!"), std::string::npos) << r.output;
  EXPECT_EQ(read_file(dir.file("N.JSON")), "the document of the night\n");
  EXPECT_EQ(read_file(dir.file("CAIRNLOG.DAT")), kBlock);
  EXPECT_FALSE(file_exists(journal.path));
}

TEST_F(DeadRun, ItIsPublishedWhenTonightsLogIsNotThere) {
  // The killed run had deleted its log, and the processor has written no
  // new one yet: its night is published, and this night ends as any night
  // without a log does; the next runs find nothing more to publish.
  write_file(dir.file("CAIRNLOG.DAT"), kBlock);
  std::filesystem::remove(dir.file("CAIRN.LOG"));
  for (int night = 0; night < 2; ++night) {
    SCOPED_TRACE(night);
    BinaryResult r = run_binary(dir.path, {"CAIRN.LOG", "-l", "-k", "-oR.RPT"});
    EXPECT_EQ(r.status, 1) << r.errors;
    std::string published = night == 0 ? "publishing the outputs of the run of 2026-12-21\n"
                                         "generating report to file R.RPT\n"
                                         "writing message part 1 to MSGS/2.MSG [Runtime Statistics]\n"
                                       : "";
    EXPECT_TRUE(r.output.ends_with(published + "unable to locate file matching (CAIRN.LOG)\n"))
        << r.output;
    EXPECT_EQ(read_file(dir.file("R.RPT")), "the report of the night\n");
    EXPECT_EQ(names(dir.file("MSGS")), std::vector<std::string>{"2.msg"});
    EXPECT_EQ(read_file(dir.file("CAIRNLOG.DAT")), kBlock);
    EXPECT_FALSE(file_exists(journal.path));
  }
}

TEST_F(DeadRun, ARefusedCommandLineLeavesItForTheNextRun) {
  // A history file given as a log is refused before anything is done, even
  // when the log of the night matches nothing.
  write_file(dir.file("CAIRNLOG.DAT"), kBlock);
  write_file(dir.file("HIST.DAT"), kBlock);
  std::filesystem::remove(dir.file("CAIRN.LOG"));
  BinaryResult r = run_binary(dir.path, {"CAIRN.LOG", "HIST.DAT", "-l", "-k"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.errors,
            "cairnlog: hist.dat is a history file, not a log (-i and -l take their file name "
            "without a space)\n");
  EXPECT_EQ(r.output.find("publishing"), std::string::npos) << r.output;
  EXPECT_FALSE(file_exists(dir.file("R.RPT")));
  EXPECT_TRUE(file_exists(journal.path));
  EXPECT_EQ(read_file(dir.file("HIST.DAT")), kBlock);
}

TEST_F(DeadRun, APartLinkedBeforeTheKillIsKnownByItsInode) {
  write_file(dir.file("CAIRNLOG.DAT"), kBlock);
  ASSERT_EQ(link(dir.file("MSGS/.cairnlog-part-99999-1.tmp").c_str(), dir.file("MSGS/7.msg").c_str()), 0);
  BinaryResult r = run_binary(dir.path, {"EMPTY.LOG", "-l", "-rx"});
  EXPECT_EQ(r.status, 0) << r.output << r.errors;
  EXPECT_NE(r.output.find("writing message part 1 to MSGS/7.MSG [Runtime Statistics]\n"),
            std::string::npos)
      << r.output;
  EXPECT_EQ(names(dir.file("MSGS")), std::vector<std::string>{"7.msg"});
}

// A run killed after it appended the echotoss line but before it could
// record that: the line is there at the size recorded before, and is not
// appended again; when it is not there, it is.
TEST_F(DeadRun, ItsEchotossLineIsAppendedOnce) {
  struct Case {
    const char* name;
    const char* before;  // the echotoss file as the dead run left it
    const char* recorded;  // the "echotossing" record, if any
    const char* after;
  } cases[] = {
      {"appended before the kill", "OTHER\nSTATS\n", "echotossing\t6\n", "OTHER\nSTATS\n"},
      {"killed before the append", "OTHER\n", "echotossing\t6\n", "OTHER\nSTATS\n"},
      {"another line where it was due", "OTHER\nNEWS\n", "echotossing\t6\n",
       "OTHER\nNEWS\nSTATS\n"},
      {"no record of the size", "", "", "STATS\n"},
  };
  std::string text = read_file(journal.path);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_file(dir.file("CAIRNLOG.DAT"), kBlock);
    write_file(dir.file("TOSS"), c.before);
    write_file(journal.path, text + "echotoss\t" + dir.file("TOSS") + "\tTOSS\tSTATS%0A\n" +
                                 "commit\t0\n" + c.recorded);
    BinaryResult r = run_binary(dir.path, {"EMPTY.LOG", "-l", "-rx"});
    EXPECT_EQ(r.status, 0) << r.output << r.errors;
    EXPECT_EQ(read_file(dir.file("TOSS")), c.after);
    EXPECT_FALSE(file_exists(journal.path));
  }
}

TEST_F(DeadRun, WithoutItsBlocksInTheHistoryWhatItMadeGoes) {
  write_file(dir.file("CAIRNLOG.DAT"), "\n0,1,2026-12-20,CAIRNLog v1.0,0\n");
  BinaryResult r = run_binary(dir.path, {"EMPTY.LOG", "-l", "-rx"});
  EXPECT_EQ(r.status, 0) << r.output << r.errors;
  EXPECT_EQ(r.output.find("publishing the outputs"), std::string::npos) << r.output;
  EXPECT_FALSE(file_exists(dir.file("R.RPT")));
  EXPECT_TRUE(names(dir.file("MSGS")).empty());
  EXPECT_TRUE(file_exists(dir.file("CAIRN.LOG")));  // counted again by the next run
  EXPECT_FALSE(file_exists(journal.path));
}

TEST_F(DeadRun, OtherRunsIntoTheSameFolderLeaveItsPartsForTheFinish) {
  // Before the next nightly run, other runs post into the message folder,
  // named otherwise: one beside the history, and a monthly report from
  // another folder that reads the nightly history through -i.
  write_file(dir.file("CAIRNLOG.DAT"), kBlock);
  mkdir(dir.file("MONTHLY").c_str(), 0755);
  struct Case {
    std::string where;
    std::vector<std::string> args;
  } cases[] = {
      {dir.path, {"CAIRN.LOG", "-m./MSGS", "-rr", "-oO.RPT"}},
      {dir.file("MONTHLY"), {"-i../CAIRNLOG.DAT", "-m../MSGS", "-rr", "-oM.RPT"}},
  };
  for (const Case& c : cases) {
    BinaryResult other = run_binary(c.where, c.args);
    ASSERT_EQ(other.status, 0) << other.output << other.errors;
    EXPECT_TRUE(file_exists(dir.file("MSGS/.cairnlog-part-99999-1.tmp"))) << c.args[1];
  }
  BinaryResult r = run_binary(dir.path, {"EMPTY.LOG", "-l", "-rx"});
  EXPECT_EQ(r.status, 0) << r.output << r.errors;
  EXPECT_NE(r.output.find("writing message part 1 to MSGS/4.MSG [Runtime Statistics]\n"),
            std::string::npos)
      << r.output;
  EXPECT_EQ(names(dir.file("MSGS")), (std::vector<std::string>{"2.msg", "3.msg", "4.msg"}));
}

TEST_F(DeadRun, AJournalThatCannotBeFinishedStopsEveryRunUntilItCan) {
  write_file(dir.file("CAIRNLOG.DAT"), kBlock);
  std::filesystem::remove_all(dir.file("MSGS"));
  std::string history = read_file(dir.file("CAIRNLOG.DAT"));
  for (int night = 0; night < 2; ++night) {
    BinaryResult r = run_binary(dir.path, {"CAIRN.LOG", "-l", "-k"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.errors, "cairnlog: cannot write MSGS/: No such file or directory\n");
    EXPECT_EQ(r.output.find("reading log file"), std::string::npos) << r.output;
    EXPECT_EQ(read_file(dir.file("CAIRNLOG.DAT")), history);
    EXPECT_TRUE(file_exists(journal.path));
  }
}

TEST(MessageFolderLinks, ALinkAtTheSerialFileIsRefused) {
  ScopedTempDir dir;
  write_file(dir.file("CAIRN.LOG"), kLog);
  mkdir(dir.file("MSGS").c_str(), 0755);
  write_file(dir.file("TARGET"), "precious\n");
  ASSERT_EQ(symlink("../TARGET", dir.file("MSGS/.cairnlog-msgid").c_str()), 0);
  BinaryResult r = run_binary(dir.path, {"CAIRN.LOG", "-l", "-k", "-mMSGS", "--echomail", "2:280/464"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.errors, "cairnlog: MSGS/.cairnlog-msgid is a symbolic link, not used\n");
  EXPECT_EQ(read_file(dir.file("TARGET")), "precious\n");
  EXPECT_TRUE(file_exists(dir.file("CAIRN.LOG")));
  EXPECT_FALSE(file_exists(dir.file("CAIRNLOG.DAT")));
  EXPECT_EQ(run_shell(dir.file("MSGS"), "ls -A").output, ".cairnlog-msgid\nERR\n");
}

}  // namespace
