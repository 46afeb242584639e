// Tags, addresses and day keys come from other systems' packets and logs:
// through the real binary, none of them can run as a spreadsheet formula in
// a CSV file or bring a control character to the console, the report or a
// message, while the JSON document and the history keep them as they were
// read.
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "test_support.h"

namespace {

// The six starters; the log's words never hold a tab or a CR, so those two
// arrive through a history file, which keeps any byte but a comma and a
// line end. "~" and "^" stand for them in the log that makes it.
const char* const kStarters[] = {"=", "+", "-", "@", "~", "^"};

std::string from_stand_ins(std::string text) {
  for (char& c : text) {
    if (c == '~') c = '\t';
    if (c == '^') c = '\r';
  }
  return text;
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(ForeignText, NoCsvCellRunsAsAFormulaAndTheJsonKeepsTheText) {
  ScopedTempDir dir;
  std::string log = "B =1-17-1994 21:30:05 begin\r\n";
  int i = 0;
  for (const char* s : kStarters) {
    ++i;
    log += "@ p.PKT S=100b D=1:1/1 O=" + std::string(s) + "1:2/" + std::to_string(i) + "\r\n";
    log += "+ EchoMail: " + std::string(s) + "TAG" + std::to_string(i) +
           " 3 (Sent=0) (Dupes=1)\r\n";
  }
  log += "E =1-17-1994 21:34:12 end (247 sec)\r\n";
  write_file(dir.file("CAIRN.LOG"), log);
  ASSERT_EQ(run_binary(dir.path, {"CAIRN.LOG", "-lMADE.DAT", "-rx"}).status, 0);
  write_file(dir.file("H.DAT"), from_stand_ins(read_file(dir.file("MADE.DAT"))));

  BinaryResult r = run_binary(dir.path, {"-iH.DAT", "--csv", "csv", "--json", "run.json"});
  ASSERT_EQ(r.status, 0) << r.output;
  std::map<std::string, std::string> csv;
  for (const char* name : {"days.csv", "nodes.csv", "areas.csv", "dupes.csv"})
    csv[name] = read_file(dir.file(std::string("csv/") + name));
  nlohmann::json doc = nlohmann::json::parse(read_file(dir.file("run.json")));

  EXPECT_TRUE(contains(csv["days.csv"], "\r\n'=1-17-1994,")) << csv["days.csv"];
  i = 0;
  for (const char* s : kStarters) {
    ++i;
    std::string address = from_stand_ins(s + std::string("1:2/") + std::to_string(i));
    std::string tag = from_stand_ins(s + std::string("TAG") + std::to_string(i));
    SCOPED_TRACE(tag);
    // Quoted, apostrophe inside, where the cell holds a CR.
    auto cell = [](const std::string& text) {
      std::string quoted = "'" + text;
      return text[0] == '\r' ? "\"" + quoted + "\"" : quoted;
    };
    EXPECT_TRUE(contains(csv["nodes.csv"], "\r\n" + cell(address) + ",")) << csv["nodes.csv"];
    EXPECT_TRUE(contains(csv["areas.csv"], "\r\n" + cell(tag) + ",")) << csv["areas.csv"];
    EXPECT_TRUE(contains(csv["dupes.csv"], "\r\n" + cell(address) + "," + cell(tag) + ",1\r\n"))
        << csv["dupes.csv"];

    bool node_found = false, area_found = false;
    for (const nlohmann::json& node : doc["nodes"]) node_found |= node["address"] == address;
    for (const nlohmann::json& area : doc["areas"]) area_found |= area["tag"] == tag;
    EXPECT_TRUE(node_found && area_found);
  }
  EXPECT_EQ(doc["days"][0]["day"], "=1-17-1994");
}

// The log of a night with control characters in tags, addresses and a day
// key (ESC, BEL, DEL, a C1 control in UTF-8), and a history block whose tag
// holds a CR ("^" stands for it), which no log word can.
const std::string kHostileLog =
    "B 01-17-1994 21:30:05 begin\r\n"
    "@ p.PKT S=100b D=1:1/\x1b[2J O=1:2/\x1b[31m\r\n"
    "+ EchoMail: AEVIL\x1b]0;owned\x07TAG 3 (Sent=0) (Dupes=1)\r\n"
    "@ p.PKT S=50b D=1:1/\x1b[2J O=2:\xc2\x9b" "1/1\r\n"
    "+ EchoMail: BC1\xc2\x9b" "31m\x7f 2 (Sent=0) (Dupes=1)\r\n"
    "E 01-17-1994 21:34:12 end (247 sec)\r\n"
    "B 9\x1b[2J\x07-1-1994 21:30:05 begin\r\n"
    "+ EchoMail: CPLAIN 1\r\n";
const std::string kHistoryLog =
    "B 01-19-1994 21:30:05 begin\r\n+ EchoMail: DC^R 4\r\nE 01-19-1994 21:34:12 end (5 sec)\r\n";

// What a terminal must be shown instead: each such byte as "?".
std::string question_marks(std::string text) {
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if ((c < 0x20 && c != '\r' && c != '\n') || c == 0x7f) text[i] = '?';
    if (c == 0xc2 && i + 1 < text.size() && (text[i + 1] & 0xe0) == 0x80) {
      text[i] = '?';
      text[++i] = '?';
    }
  }
  return text;
}

// Everything a run shows: the console (less its timing line), the report and
// the messages (less their dates).
std::string shown_by_run(const std::string& dir, const std::vector<std::string>& args) {
  BinaryResult r = run_binary(dir, args);
  std::string shown = "status " + std::to_string(r.status) + "\n";
  size_t timing = r.output.find("\rLog read time:");
  if (timing != std::string::npos) r.output.erase(timing, r.output.find('\n', timing) - timing);
  shown += r.output;
  if (file_exists(dir + "/R.RPT")) shown += read_file(dir + "/R.RPT");
  if (!std::filesystem::exists(dir + "/MSGS")) return shown;
  std::map<std::string, std::string> parts;
  for (const auto& entry : std::filesystem::directory_iterator(dir + "/MSGS"))
    parts[entry.path().filename().string()] = read_file(entry.path().string());
  for (auto& [name, bytes] : parts)
    shown += name + "\n" + bytes.substr(0, 144) + bytes.substr(std::min<size_t>(190, bytes.size()));
  return shown;
}

TEST(ForeignText, NoControlCharacterOfALogReachesTheConsoleTheReportOrAMessage) {
  // The same night twice: as it came, and with every control byte already a
  // "?". Each byte is shown as one "?", so both runs show the same bytes,
  // columns and widths included.
  std::map<bool, std::vector<std::string>> shown;
  for (bool hostile : {true, false}) {
    ScopedTempDir dir;
    std::string log = hostile ? kHostileLog : question_marks(kHostileLog);
    write_file(dir.file("CAIRN.LOG"), log);
    write_file(dir.file("HIST.LOG"), kHistoryLog);
    ASSERT_EQ(run_binary(dir.path, {"HIST.LOG", "-lMADE.DAT", "-rx"}).status, 0);
    std::string history = read_file(dir.file("MADE.DAT"));
    for (char& c : history)
      if (c == '^') c = hostile ? '\r' : '?';
    write_file(dir.file("H.DAT"), history);
    mkdir(dir.file("MSGS").c_str(), 0755);
    shown[hostile].push_back(
        shown_by_run(dir.path, {"CAIRN.LOG", "-iH.DAT", "-oR.RPT", "-mMSGS", "-q", "-q"}));
    shown[hostile].push_back(shown_by_run(dir.path, {"CAIRN.LOG", "--days", "3", "-rx"}));
    // The history keeps the bytes as they were read.
    ASSERT_EQ(run_binary(dir.path, {"CAIRN.LOG", "-lKEPT.DAT", "-rx"}).status, 0);
    EXPECT_EQ(contains(read_file(dir.file("KEPT.DAT")), "AEVIL\x1b]0;OWNED\x07TAG"), hostile);
  }
  ASSERT_EQ(shown[true].size(), 2u);
  for (size_t i = 0; i < shown[true].size(); ++i) EXPECT_EQ(shown[true][i], shown[false][i]);
  // Every place was shown.
  const std::string& run = shown[true][0];
  for (const char* text :
       {"  processing 9?[2J?-1-1", "AEVIL?]0;OWNED?TAG in:3", "DC?R in:4", " 1:2/?[31m ",
        "Activity for 1:1/?[2J\n", "Period: 1994-01-17 to 9?[2J?-1-1", "BC1??31M? ",
        "(part 1) Runtime Statistics for 1:1/?[2J\0"})
    EXPECT_TRUE(contains(run, std::string(text))) << text;
  EXPECT_TRUE(contains(shown[true][1], "day 9?[2J?-1-1 is not a date"));
}

}  // namespace
