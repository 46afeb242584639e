// Bad input through the real binary, as a nightly job meets it: every run
// ends with status 0 or 1 (never by a signal), says what went wrong, and
// leaves every input as it found it, but for the logs a successful run with
// -k deletes.
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <random>

#include <gtest/gtest.h>

#include "log/log_reader.h"
#include "platform/path.h"
#include "test_support.h"

namespace {

using namespace std::string_literals;

const std::string kBegin = "B 01-17-1994 21:30:05 begin\r\n";
const std::string kEnd = "E 01-17-1994 21:34:12 end (247 sec)\r\n";
// One inbound packet of 10240 bytes from 1:234/99 and one area with 12 in, 24 sent and 1 dupe.
// Many cases look for these figures in the history or the report, so a change here must be carried
// into the expected records such as "3,SYSOP_CHAT,12,24,1,12".
const std::string kLog = kBegin +
                         "@ 01ab23cd.PKT S=10240b D=1:234/5 O=1:234/99\r\n"
                         "+ EchoMail: SYSOP_CHAT 12 (Sent=24) (Dupes=1)\r\n" +
                         kEnd;
const std::string kAreas = "system\r\nP SYSOP_CHAT 1:2/3\r\n";

// Bytes from a fixed seed, without Ctrl-Z (which would end the file early
// and leave the rest unread).
std::string garbage(size_t length, uint32_t seed) {
  // The C++ standard fixes the output of mt19937 for a given seed, so each length and seed gives
  // the same bytes on every platform. Expected results such as the 1395 areas rest on that.
  std::mt19937 gen(seed);
  std::string bytes(length, '\0');
  for (char& c : bytes) {
    c = static_cast<char>(gen() & 0xff);
    // Replaced rather than skipped, so the length stays as asked and the bytes after it keep their
    // places.
    if (c == 26) c = 27;
  }
  return bytes;
}

// Names count from zero: 5000 lines give AREA0 to AREA4999. The first 4096 of them are AREA0 to
// AREA4095, which is why the case with 5000 areas expects the refusal at AREA4096 (#4096).
std::string area_lines(int count) {
  std::string lines;
  for (int i = 0; i < count; ++i) lines += "+ EchoMail: AREA" + std::to_string(i) + " 1\r\n";
  return lines;
}

// A log of 2000 areas: a history block or a report too big for a small disk.
const std::string kBigLog = kBegin + area_lines(2000) + kEnd;

// The mode is set after the content is written, because mode 0 would keep a test run without root
// from writing it. Setting it with chmod also keeps the umask out of the result.
void put(const std::string& dir, const std::string& name, const std::string& content,
         mode_t mode = 0644) {
  write_file(dir + "/" + name, content);
  chmod((dir + "/" + name).c_str(), mode);
}

// Every file and symbolic link under `dir` with its content (a link with
// its target), to see what a run left of its inputs.
std::map<std::string, std::string> snapshot(const std::string& dir) {
  namespace fs = std::filesystem;
  // Keys are paths relative to the folder, such as "FULL/R.RPT", so they can be compared with the
  // names in the table. Folders get no entry. Links are tested first because is_regular_file()
  // follows them: a dangling link would drop out of the map, and the link to /proc/self/mem would
  // be taken for a file to read.
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir)) {
    std::string name = e.path().lexically_relative(dir).string();
    if (e.is_symlink())
      files[name] = "-> " + fs::read_symlink(e.path()).string();
    else if (e.is_regular_file())
      files[name] = read_file(e.path().string());
  }
  return files;
}

// lstat looks at the link itself, so a link whose target is missing still counts as present. With
// stat, the dangling log of one case would look deleted before the run had even started.
bool exists_or_dangles(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// A 64 KiB tmpfs at `path`, filled but for `room` bytes; unmounted when it
// goes.
enum class Needs { nothing, other_user, small_disk, proc_mem };

// One row of the table. The loop below meets the needs, calls prepare on a fresh folder, runs the
// binary there with args, and then checks the status, the console, the inputs and the files made.
// An empty list checks nothing, except that an empty deleted list demands that every input
// survives.
struct HostileCase {
  const char* name;
  Needs needs;
  // Called after any mount, so it can put files into FULL. The lambdas capture the test's local
  // strings by reference, so those must be declared before the table and outlive it.
  std::function<void(const std::string& dir)> prepare;
  std::vector<std::string> args;
  int status;
  std::vector<std::string> console;  // shown in this order; a failing run ends with the last
  std::vector<std::string> deleted;  // logs the run deletes; every other input stays as it was
  std::vector<std::pair<std::string, std::string>> holds;  // a file made and a text in it
  std::vector<std::pair<std::string, std::string>> lacks;  // a file made and a text not in it
  std::vector<std::string> not_made;
  // Passed on by run_binary only. The call that switches to another user takes no environment, so
  // a row that needs other_user cannot count on this field.
  std::vector<std::string> env = {};  // added to the run's environment
};

TEST(HostileInput, ClearEndNothingLostNoCrash) {
  // A mebibyte of noise. The line end after it puts the second log's begin line on a line of its
  // own; without it that line would be glued to the last bytes of the noise.
  const std::string garbage_log = kLog + garbage(1 << 20, 1) + "\r\n" + kLog;
  const std::string long_line_log = kLog + "+ EchoMail: " + std::string(10 << 20, 'A');
  // The first tag is valid UTF-8, the second (a0 85 ff) is not. Both must come through to the
  // history byte for byte.
  const std::string high_bytes_log = kBegin +
                                     "+ EchoMail: caf\xc3\xa9_\xc3\xbcn\xc3\xaf 3\r\n"
                                     "+ EchoMail: \xa0\x85\xff 2\r\n" +
                                     kEnd;
  // Lines ended by carriage returns alone are one line, read in pieces of
  // 2046 characters; each segment below is one piece, so each piece begins
  // with a run begin line and nothing else in it counts.
  std::string cr_only_log;
  for (const char* day : {"01-17-1994", "01-18-1994", "01-19-1994"}) {
    std::string segment = std::string("B ") + day + " 21:30:05 begin\r+ EchoMail: SYSOP_CHAT 12\r";
    cr_only_log += segment + std::string(2046 - segment.size(), 'x');
  }
  // All the keys differ, so each line opens a new day. Counted from zero, K1 is #0 and K65536 is
  // #65535, the first one refused.
  std::string days_log;
  for (int day = 1; day <= 65536; ++day)
    days_log += "B K" + std::to_string(day) + " 00:00:01 begin\r\n";
  // Two records of about 200000 characters each, a day's and an area's, far longer than one piece
  // of reading. The values 7 and 5 differ so that the sums in the expected output show which
  // record a number came from.
  std::string wide_history = "\n0,1,1994-01-17,X\n1,01-17-1994";
  for (int i = 0; i < 100000; ++i) wide_history += ",7";
  wide_history += "\n3,SYSOP_CHAT,1,2,3";
  for (int i = 0; i < 100000; ++i) wide_history += ",5";
  wide_history += "\n";
  const std::string thirty_digits = "123456789012345678901234567890";  // 1312754386 mod 2^32

  // Each row stands alone, with its own folder, so rows can be added or moved freely. Texts are
  // searched for as they stand, line ends included, and the console texts must be given in the
  // order they appear.
  const std::vector<HostileCase> cases = {
      {"random bytes between two good logs",
       Needs::nothing,
       [&](const std::string& d) {
         // The good log stands at both ends of the file. Its day is expected with 12, 24 and 1
         // rather than the doubled 24, 48 and 2, because the days named in between keep the two
         // apart.
         put(d, "CAIRN.LOG", garbage_log);
         put(d, "AREAS.BBS", kAreas);
       },
       {"CAIRN.LOG", "-k", "-lOUT.DAT"},
       0,
       {"reading log file cairn.log (" + std::to_string(garbage_log.size()) + " bytes)\n",
        "deleting log file cairn.log\n"},
       {"CAIRN.LOG"},
       // The day of the two good logs comes twice, between the days the
       // garbage names: a block each time.
       {{"OUT.DAT", "\n2,1:234/99,12,24,1,0,0,10240,1,0,0,0,SYSOP_CHAT,1\n"},
        {"OUT.DAT", "\n3,SYSOP_CHAT,12,24,1,12\n"}},
       {},
       {}},
      {"random bytes as the areas file",
       Needs::nothing,
       [&](const std::string& d) {
         put(d, "CAIRN.LOG", kLog);
         // The count of 1395 areas below belongs to this very length and seed. If either changes,
         // or garbage() does, the count changes with it.
         put(d, "AREAS.BBS", garbage(512 << 10, 2));
       },
       {"CAIRN.LOG", "-k"},
       0,
       {"collecting additional areas from areas.bbs ... 1395 areas\n",
        "deleting log file cairn.log\n"},
       {"CAIRN.LOG"},
       {{"CAIRNLOG.RPT", " SYSOP_CHAT                    12"}},
       {},
       {}},
      {"random bytes as the history file",
       Needs::nothing,
       [&](const std::string& d) {
         put(d, "CAIRN.LOG", kLog);
         put(d, "AREAS.BBS", kAreas);
         // The block written afterwards must hold the log's own figures, 12, 24, 1 and 10240, so
         // nothing from these bytes may be added to that day.
         put(d, "CAIRNLOG.DAT", garbage(512 << 10, 3));
       },
       {"CAIRN.LOG", "-i", "-k", "-lOUT.DAT"},
       0,
       {"collecting data from history file (cairnlog.dat)\n", "deleting log file cairn.log\n"},
       {"CAIRN.LOG"},
       {{"OUT.DAT", "\n2,1:234/99,12,24,1,0,0,10240,1,0,0,0,SYSOP_CHAT,1\n"}},
       {},
       {}},
      {"NUL bytes end the text of their line",
       Needs::nothing,
       [&](const std::string& d) {
         // The s suffix keeps the bytes behind each NUL; a plain literal would end there. The
         // first area line is cut to "AB" without a count and gives no record, the second keeps
         // its 7 but loses Sent=9, and the third is empty from its first byte, so HIDDEN never
         // appears.
         put(d, "CAIRN.LOG",
             kBegin + "+ EchoMail: AB\0CD 5\r\n"s + "+ EchoMail: NULTAIL 7\0 (Sent=9)\r\n"s +
                 "\0+ EchoMail: HIDDEN 3\r\n"s + kEnd);
         // Cut at the NUL, the tag is NULTAIL, the one the log already named. That is why the run
         // reports 1 area and not 2.
         put(d, "AREAS.BBS", "system\r\nP NULTAIL\0TAIL 1:2/3 1:2/4\r\n"s);
       },
       {"CAIRN.LOG", "-lOUT.DAT"},
       0,
       {"collecting additional areas from areas.bbs ... 1 areas\n"},
       {},
       {{"OUT.DAT", "\n3,NULTAIL,7,0,0,7\n"}},
       {{"OUT.DAT", "3,AB"}, {"OUT.DAT", "HIDDEN"}},
       {}},
      {"a line of 10 MB without a line feed",
       Needs::nothing,
       [&](const std::string& d) {
         // The good log comes first and must be counted in full, while the endless tag must leave
         // no area record, which the lacks entry checks.
         put(d, "CAIRN.LOG", long_line_log);
         age_file(d + "/CAIRN.LOG", 120);  // no longer being written: the line counts
         put(d, "AREAS.BBS", kAreas);
       },
       {"CAIRN.LOG", "-k", "-lOUT.DAT"},
       0,
       {"reading log file cairn.log (" + std::to_string(long_line_log.size()) + " bytes)\n",
        "deleting log file cairn.log\n"},
       {"CAIRN.LOG"},
       {{"OUT.DAT", "\n3,SYSOP_CHAT,12,24,1,12\n"}},
       {{"OUT.DAT", "\n3,A"}},
       {}},
      {"numbers of 30 digits in the log wrap",
       Needs::nothing,
       [&](const std::string& d) {
         put(d, "CAIRN.LOG",
             kBegin + "@ 01ab23cd.PKT S=" + thirty_digits + "b D=1:234/5 O=1:234/99\r\n" +
                 "+ EchoMail: SYSOP_CHAT " + thirty_digits + " (Sent=2) (Dupes=1)\r\n" + kEnd);
       },
       {"CAIRN.LOG", "-rr"},
       0,
       {"generating report to file CAIRNLOG.RPT\n"},
       {},
       {{"CAIRNLOG.RPT", "Inbound packets: 1312754386 bytes  (1 packets)\n"},
        {"CAIRNLOG.RPT", "Inbound echomail: 1312754386\n"}},
       {},
       {}},
      {"numbers of 30 digits in the history wrap",
       Needs::nothing,
       [&](const std::string& d) {
         // The third value after the day is the inbound count and the fifth the dupes. 10^30 is
         // 2^30 times 5^30, and 5^30 leaves 1 when divided by 4, so modulo 2^32 it is 2^30, or
         // 1073741824; one less gives the 1073741823 expected in the report.
         put(d, "CAIRNLOG.DAT",
             "\n0,1,1994-01-17,X\n1,01-17-1994,0,0,999999999999999999999999999999,0,-1\n");
       },
       {"-i", "-rr"},
       0,
       {"  processing 01-17-1994\n"},
       {},
       // 10^30 - 1 is 1073741823 modulo 2^32; -1 is 4294967295.
       {{"CAIRNLOG.RPT", "Inbound echomail: 1073741823\n"},
        {"CAIRNLOG.RPT", "Duplicate echomail: 4294967295\n"}},
       {},
       {}},
      {"5000 areas in the log",
       Needs::nothing,
       [&](const std::string& d) { put(d, "CAIRN.LOG", kBegin + area_lines(5000) + kEnd); },
       {"CAIRN.LOG", "-k", "-l"},
       1,
       {"unable to allocate space for area AREA4096 (#4096)\n"},
       {},
       {},
       {},
       {"CAIRNLOG.RPT", "CAIRNLOG.DAT"}},
      {"65536 days in the log",
       Needs::nothing,
       [&](const std::string& d) { put(d, "CAIRN.LOG", days_log); },
       {"CAIRN.LOG", "-k", "-l"},
       1,
       {"  processing K65535\n", "unable to allocate space for date K65536 (#65535)\n"},
       {},
       {},
       {},
       {"CAIRNLOG.RPT", "CAIRNLOG.DAT"}},
      {"a history line of 100000 fields",
       Needs::nothing,
       [&](const std::string& d) {
         put(d, "CAIRN.LOG", kLog);
         put(d, "AREAS.BBS", kAreas);
         // History and log share the day, so their figures add up. For the area, 12+1, 24+2, 1+3
         // and 12+5 give 13, 26, 4 and 17. For the day, each counter gains 7: 12 becomes 19, 10240
         // becomes 10247 and the 247 seconds become 254.
         put(d, "CAIRNLOG.DAT", wide_history);
       },
       {"CAIRN.LOG", "-i", "-k", "-lOUT.DAT"},
       0,
       {"collecting data from history file (cairnlog.dat)\n", "  processing 01-17-1994\n",
        "deleting log file cairn.log\n"},
       {"CAIRN.LOG"},
       // The pieces after the first 8190 characters begin with a comma:
       // no record. The history's first daily column lands on its one day.
       {{"OUT.DAT", "\n3,SYSOP_CHAT,13,26,4,17\n"},
        {"OUT.DAT", "\n1,1994-01-17,20872,77652,19,31,8,7,7,10247,8,254,8,7,7,7,7,7\n"}},
       {},
       {}},
      {"an areas file that is a directory",
       Needs::nothing,
       [&](const std::string& d) {
         put(d, "CAIRN.LOG", kLog);
         mkdir((d + "/AREAS").c_str(), 0755);
         // The folder holds a valid areas file under the usual name, yet -aAREAS must not find it:
         // the argument names a file, and the run goes on with the log's own area.
         put(d, "AREAS/AREAS.BBS", kAreas);
       },
       {"CAIRN.LOG", "-aAREAS", "-k"},
       0,
       {"no filename matching (areas)\n  using only 1 areas identified in cairn.log\n",
        "(Zero Traffic Summary) results are questionable without areas.bbs\n",
        "deleting log file cairn.log\n"},
       {"CAIRN.LOG"},
       {{"CAIRNLOG.RPT", " SYSOP_CHAT                    12"}},
       {},
       {}},
      {"a dangling symbolic link as the log",
       Needs::nothing,
       [&](const std::string& d) { symlink("GONE.LOG", (d + "/CAIRN.LOG").c_str()); },
       {"CAIRN.LOG", "-k"},
       1,
       {"unable to locate file matching (CAIRN.LOG)\n"},
       {},
       {},
       {},
       {"CAIRNLOG.RPT"}},
      {"a log whose reading fails",
       Needs::proc_mem,
       // The process's own memory at address 0: opens, then fails to read.
       [&](const std::string& d) { symlink("/proc/self/mem", (d + "/CAIRN.LOG").c_str()); },
       {"CAIRN.LOG", "-k"},
       1,
       {"reading log file cairn.log (0 bytes)\n",
        "log file cairn.log could not be read to its end\n", "No log data found!\n",
        "log file cairn.log could not be read to its end, not deleted\n"},
       {},
       {},
       {},
       {}},
      {"a log that cannot be opened after the search",
       Needs::other_user,
       [&](const std::string& d) {
         put(d, "CAIRN1.LOG", kLog);
         // The first log is readable and gets read, so the run fails halfway through its input.
         // Both logs must survive despite -k, and neither report nor history may appear.
         put(d, "CAIRN2.LOG", kLog, 0);
       },
       {"CAIRN*.LOG", "-k", "-l"},
       1,
       {"reading log file cairn1.log (" + std::to_string(kLog.size()) + " bytes)\n",
        "cannot open log file (cairn2.log) for input\n"},
       {},
       {},
       {},
       {"CAIRNLOG.RPT", "CAIRNLOG.DAT"}},
      {"an unreadable areas file",
       Needs::other_user,
       [&](const std::string& d) {
         put(d, "CAIRN.LOG", kLog);
         // Unlike a log that cannot be opened, this is not fatal: the run reports it, still writes
         // the report and ends with 0, so -k deletes the log.
         put(d, "AREAS.BBS", kAreas, 0);
       },
       {"CAIRN.LOG", "-k"},
       0,
       {"cannot open area definition file areas.bbs.\n", "deleting log file cairn.log\n"},
       {"CAIRN.LOG"},
       {{"CAIRNLOG.RPT", " SYSOP_CHAT                    12"}},
       {},
       {}},
      {"an unreadable history file",
       Needs::other_user,
       [&](const std::string& d) {
         put(d, "CAIRN.LOG", kLog);
         put(d, "AREAS.BBS", kAreas);
         put(d, "CAIRNLOG.DAT", "\n0,1,1994-01-16,X\n", 0);
         // The file of -l is closed to the run as well as the file of -i, so the run reports both,
         // in that order, and keeps the log.
         put(d, "OUT.DAT", "\n0,1,1994-01-16,X\n", 0);
       },
       {"CAIRN.LOG", "-i", "-lOUT.DAT", "-k"},
       1,
       {"can't open history file (cairnlog.dat) for read.\n",
        "Can't open history file (out.dat) for write\n",
        "log files not deleted: output incomplete\n"},
       {},
       {},
       {},
       // Without the commit nothing is published.
       {"CAIRNLOG.RPT"}},
      {"lines ended by carriage returns alone",
       Needs::nothing,
       [&](const std::string& d) {
         // The area lines sit behind a carriage return in the middle of a piece, so three days are
         // processed but no area record may be written.
         put(d, "CAIRN.LOG", cr_only_log);
         age_file(d + "/CAIRN.LOG", 120);  // no line feed at all: else nothing counts yet
       },
       {"CAIRN.LOG", "-lOUT.DAT", "-rt"},
       0,
       {"  processing 01-17-1994\n  processing 01-18-1994\n  processing 01-19-1994\n"},
       {},
       {},
       {{"OUT.DAT", "\n3,"}},
       {}},
      {"UTF-8 and bytes above 127 in area tags",
       Needs::nothing,
       [&](const std::string& d) {
         put(d, "CAIRN.LOG", high_bytes_log);
         // Only ASCII letters change case: the log's "caf" becomes "CAF" while the bytes of the
         // accented letters stay. The first line therefore matches the log's area and the second,
         // with capital accents, is a new one. With the log's other tag that makes 3 areas.
         put(d, "AREAS.BBS",
             "system\r\n"
             "P CAF\xc3\xa9_\xc3\xbcN\xc3\xaf 1:2/3 1:2/4\r\n"   // the log's area
             "P CAF\xc3\x89_\xc3\x9cN\xc3\x8f 1:2/3\r\n");       // another one
       },
       {"CAIRN.LOG", "-lOUT.DAT"},
       0,
       {"collecting additional areas from areas.bbs ... 3 areas\n"},
       {},
       {{"OUT.DAT", "\n3,CAF\xc3\xa9_\xc3\xbcN\xc3\xaf,3,0,0,3\n"},
        {"OUT.DAT", "\n3,\xa0\x85\xff,2,0,0,2\n"},
        // The name column is padded by bytes: 11 of 24 taken.
        {"CAIRNLOG.RPT", " CAF\xc3\xa9_\xc3\xbcN\xc3\xaf" + std::string(13 + 1 + 6, ' ') + "3"},
        {"CAIRNLOG.RPT", "CAF\xc3\x89_\xc3\x9cN\xc3\x8f"}},
       {},
       {}},
      {"the report file on a full disk: yesterday's report stays as it was",
       Needs::small_disk,
       [&](const std::string& d) {
         put(d, "CAIRN.LOG", kLog);
         // Written before the filler, as nothing would fit after it. It belongs to the snapshot,
         // so the failed run must leave it unchanged.
         put(d, "FULL/R.RPT", "the report of yesterday\n");
         put(d, "FULL/fill", std::string(64 * 1024, '\0'));  // no room left at all
       },
       {"CAIRN.LOG", "-k", "-oFULL/R.RPT"},
       1,
       {"log files not deleted: output incomplete\n",
        "cairnlog: cannot write FULL/R.RPT: No space left on device\n"},
       {},
       {},
       {},
       {}},
      {"the history file on a disk too full for the block",
       Needs::small_disk,
       [&](const std::string& d) {
         put(d, "CAIRN.LOG", kBigLog);
         // The snapshot holds this one line, so a block that fits only in part must not leave its
         // beginning in the file.
         put(d, "FULL/H.DAT", "\n0,1,1994-01-16,CAIRNLog v1.0\n");
       },
       {"CAIRN.LOG", "-k", "-lFULL/H.DAT", "-rt"},
       1,
       {"writing to history file (full/h.dat)\n", "Can't write history file (full/h.dat)\n",
        "log files not deleted: output incomplete\n"},
       {},
       {},
       {},
       {}},
      {"the temporary folder too full for the history's day blocks",
       Needs::small_disk,
       [&](const std::string& d) {
         put(d, "CAIRN.LOG", kBigLog);
         // The history itself lies outside the full disk and has room. Only TMPDIR points to FULL,
         // so the failure can come from the temporary folder alone.
         put(d, "H.DAT", "\n0,1,1994-01-16,CAIRNLog v1.0\n");
         put(d, "FULL/fill", std::string(64 * 1024, '\0'));  // no room left at all
       },
       {"CAIRN.LOG", "-k", "-lH.DAT", "-oR.RPT"},
       1,
       {"cannot keep the history blocks in FULL: No space left on device\n"},
       {},
       {},
       {},
       // Nothing committed, nothing published.
       {"R.RPT"},
       {"TMPDIR=FULL"}},
      {"message parts on a disk too full for them",
       Needs::small_disk,
       [&](const std::string& d) {
         put(d, "CAIRN.LOG", kBigLog);
         // The folder lies on the small disk, which is mounted before prepare runs. The expected
         // message stops at ".cairnlog-part-", so the rest of the file name is left open.
         mkdir((d + "/FULL/M").c_str(), 0755);
       },
       {"CAIRN.LOG", "-k", "-mFULL/M"},
       1,
       {"log files not deleted: output incomplete\n", "cairnlog: cannot write FULL/M/.cairnlog-part-"},
       {},
       {},
       {},
       {}},
      {"the HTML page on a disk too full for it",
       Needs::small_disk,
       [&](const std::string& d) {
         put(d, "CAIRN.LOG", kBigLog);
         // The old page must outlive the failed write: it is in the snapshot and not among the
         // deleted files.
         put(d, "FULL/page.html", "the page of yesterday");
       },
       {"CAIRN.LOG", "-k", "--html", "FULL/page.html"},
       1,
       {"log files not deleted: output incomplete\n",
        "cairnlog: cannot write FULL/page.html: No space left on device\n"},
       {},
       {},
       {},
       {}},
      {"the HTML page in a folder the run may not write",
       Needs::other_user,
       [&](const std::string& d) {
         put(d, "CAIRN.LOG", kLog);
         // Mode 0555 lets the run enter the folder but create nothing in it. The report could have
         // been written, yet OUT.RPT must be missing too: when one output fails, the other is not
         // published.
         mkdir((d + "/WWW").c_str(), 0555);
       },
       {"CAIRN.LOG", "-k", "-oOUT.RPT", "--html=WWW/page.html"},
       1,
       {"log files not deleted: output incomplete\n",
        "cairnlog: cannot write WWW/page.html: Permission denied\n"},
       {},
       {},
       {},
       {"WWW/page.html", "OUT.RPT"}},
      {"markup and broken UTF-8 in tags and addresses shown as text on the page",
       Needs::nothing,
       [&](const std::string& d) {
         // Tags are shown in capitals and addresses as they came, hence "&lt;SCRIPT&gt;" beside
         // "&lt;b&gt;". The bytes ff and c3 are no valid UTF-8 here, and each turns into one
         // replacement character, ef bf bd.
         put(d, "CAIRN.LOG",
             kBegin + "@ 01ab23cd.PKT S=10240b D=1:234/5 O=<b>1:2/3</b>\r\n" +
                 "+ EchoMail: <script>alert(1)</script> 3 (Dupes=1)\r\n" +
                 "+ EchoMail: A&B\"'\xff\xc3 2\r\n" + kEnd);
       },
       {"CAIRN.LOG", "-k", "--html", "page.html"},
       0,
       {"writing HTML page to page.html\n", "deleting log file cairn.log\n"},
       {"CAIRN.LOG"},
       {{"page.html", "&lt;SCRIPT&gt;ALERT(1)&lt;/SCRIPT&gt;"},
        {"page.html", "&lt;b&gt;1:2/3&lt;/b&gt;"},
        {"page.html", "A&amp;B&quot;&#39;\xef\xbf\xbd\xef\xbf\xbd"}},
       {{"page.html", "<SCRIPT>"}, {"page.html", "<b>1"}, {"page.html", "\xff"}},
       {}},
  };

  // Cases this machine cannot run are gathered instead of skipped at once, because GTEST_SKIP
  // returns from the test and would drop the cases after it.
  std::vector<std::string> not_run;
  for (const HostileCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedTempDir dir;
    SmallDisk disk;  // goes before the directory that holds it
    // The mount is tried only for rows that need it, and before prepare, or the files meant for
    // the small disk would end up hidden beneath it.
    if (c.needs == Needs::small_disk && !disk.mount_at(dir.file("FULL"), 16 * 1024)) {
      not_run.push_back(std::string(c.name) + " (no tmpfs mount)");
      continue;
    }
    if (c.needs == Needs::proc_mem && !file_exists("/proc/self/mem")) {
      not_run.push_back(std::string(c.name) + " (no /proc/self/mem)");
      continue;
    }
    c.prepare(dir.path);
    // Taken between prepare and the run, so it holds the inputs and nothing the binary made.
    std::map<std::string, std::string> before = snapshot(dir.path);

    BinaryResult r;
    // Without root the test's own user will do: mode 0 and mode 0555 bind the owner as well, so
    // such a case takes the plain run_binary below.
    if (c.needs == Needs::other_user && geteuid() == 0) {
      // Root reads any file: run as nobody, in a folder nobody may write.
      chmod(dir.path.c_str(), 0777);
      // The open folder lets this user create outputs and also delete logs owned by root, since
      // deleting a file takes write permission on its folder, not on the file.
      r = run_binary_as(65534, dir.path, c.args);
      // Read as a failed switch of user, not as an end of the binary, so no row for another user
      // may expect 126 as its status.
      if (r.status == 126) {
        not_run.push_back(std::string(c.name) + " (cannot switch to another user)");
        continue;
      }
    } else {
      r = run_binary(dir.path, c.args, c.env);
    }

    // The status says it all: -1 would be an end by a signal.
    EXPECT_EQ(r.status, c.status) << r.output;
    // Standard output, then what went to standard error.
    std::string seen = r.output + r.errors;
    // Each search starts where the last match ended, which enforces the order. As standard error
    // is appended behind standard output, a row must list its standard output texts first,
    // whatever the order in time.
    size_t at = 0;
    for (const std::string& line : c.console) {
      size_t found = seen.find(line, at);
      EXPECT_NE(found, std::string::npos) << "console lacks: " << line << "\n" << seen;
      // A missing text leaves the position alone, so the texts after it are still looked for and
      // one gap does not cause a string of false failures.
      if (found != std::string::npos) at = found + line.size();
    }
    if (c.status != 0 && !c.console.empty()) {
      const std::string& last = c.console.back();
      // On standard output the reason must be the very last text; on standard error it may stand
      // anywhere.
      EXPECT_TRUE(r.output.ends_with(last) || r.errors.find(last) != std::string::npos)
          << "a failing run ends with its reason\n" << seen;
    }

    std::map<std::string, std::string> after = snapshot(dir.path);
    // Only names from before the run are compared, so a new file goes unnoticed here. One that
    // must not appear has to be listed in not_made.
    for (const auto& [name, content] : before) {
      bool deleted = std::find(c.deleted.begin(), c.deleted.end(), name) != c.deleted.end();
      std::string path = dir.file(name);
      if (deleted) {
        EXPECT_FALSE(exists_or_dangles(path)) << name << " was not deleted";
      } else if (!exists_or_dangles(path)) {
        ADD_FAILURE() << name << " was lost";
      } else {
        // A plain comparison keeps contents of up to 10 MB out of the failure message, which
        // EXPECT_EQ would print.
        EXPECT_TRUE(after[name] == content) << name << " was changed";
      }
    }
    for (const auto& [name, text] : c.holds)
      EXPECT_NE(read_file(dir.file(name)).find(text), std::string::npos)
          << name << " lacks: " << text;
    for (const auto& [name, text] : c.lacks) {
      // A file that was never made lacks every text, so its existence is checked first or the next
      // check would prove nothing.
      EXPECT_TRUE(file_exists(dir.file(name))) << name;
      EXPECT_EQ(read_file(dir.file(name)).find(text), std::string::npos)
          << name << " holds: " << text;
    }
    for (const std::string& name : c.not_made) EXPECT_FALSE(file_exists(dir.file(name))) << name;
  }
  if (!not_run.empty()) {
    std::string list;
    for (const std::string& n : not_run) list += "\n  " + n;
    // Comes after all the checks, so the cases that did run still count: a failure among them
    // outweighs the skip.
    GTEST_SKIP() << "cases not run:" << list;
  }
}

// A log the search found but that is gone when it is opened: the run ends
// at once, before anything is written or deleted.
TEST(HostileInputDeathTest, LogGoneBeforeItIsOpened) {
  // The folder stays empty: calling the reader directly with a path that was never written gives
  // it the same failed open as a log that vanished after the search.
  ScopedTempDir dir;
  StatsStore stats;
  RunSettings settings;
  DaySelection period;
  LogsRead logs;
  std::vector<char> block(4096);
  // read_log_file ends the process, so EXPECT_EXIT runs it in a child process and checks its
  // status and standard error. The expected text is a regular expression, hence the escaped
  // parentheses, and the path is lowered because the message shows it so.
  EXPECT_EXIT(read_log_file(stderr_console(), stats, LogStageInput{settings, period, {}, 0, false}, logs,
                            dir.file("CAIRN.LOG"), 113, block.data(), block.size()),
              ::testing::ExitedWithCode(1),
              "cannot open log file \\(" + ascii_lower(dir.file("cairn.log")) + "\\) for input\n");
}

}  // namespace
