// Tags, addresses and day keys come from other systems' packets and logs:
// through the real binary, none of them can run as a spreadsheet formula in
// a CSV file, while the JSON document keeps them as they were read.
#include <filesystem>
#include <map>
#include <string>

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

}  // namespace
