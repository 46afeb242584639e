#include "stats/last_days.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "log/log_line.h"
#include "stats/tables.h"

namespace {

struct LastDaysTest : ::testing::Test {
  StatsStore store;
  LogFileState state;
  std::string out;
  Console console{stdout, &out};

  void feed(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) interpret_log_line(store, console, state, line);
  }
  std::string day_of(uint32_t id) {
    return id == kNoDay ? "none" : store.dates.at(static_cast<int>(id)).date;
  }
  std::string node_day(const char* address) {
    if (!find_node(store, address)) return "unknown";
    return day_of(node_packet_day(store.last_days, store.nodes.current));
  }
  std::string area_day(const char* tag) {
    if (!find_area(store, tag)) return "unknown";
    return day_of(area_traffic_day(store.last_days, store.areas.current_record().number));
  }
};

// Logs come in any order: the last day is the latest in the order the days
// are reported in, month-day-year and year-month-day keys alike.
TEST_F(LastDaysTest, TheLatestDayWinsWhateverOrderTheLinesComeIn) {
  feed({"B 03-02-1994 10:00:00 begin",
        "@ Tossing a.PKT S=100b D=1:1/1 O=1:1/2",
        "+ EchoMail: LATE 3 (Sent=0) (Dupes=0)",
        "B 1994-02-28 10:00:00 begin",
        "@ Tossing b.PKT S=100b D=1:1/1 O=1:1/2",
        "@ Tossing c.PKT S=100b D=1:1/1 O=1:1/3",
        "+ EchoMail: LATE 1 (Sent=0) (Dupes=0)",
        "+ EchoMail: EARLY 1 (Sent=0) (Dupes=0)",
        "B 02-27-1994 10:00:00 begin",
        "@ Tossing d.PKT S=100b D=1:1/1 O=1:1/3"});
  EXPECT_EQ(node_day("1:1/2"), "03-02-1994");
  EXPECT_EQ(node_day("1:1/3"), "1994-02-28");
  // The destination sent nothing.
  EXPECT_EQ(node_day("1:1/1"), "none");
  EXPECT_EQ(area_day("LATE"), "03-02-1994");
  EXPECT_EQ(area_day("EARLY"), "1994-02-28");
}

// A day compared for the first time after a later one was noted: the keys
// of both are worked out in turn.
TEST_F(LastDaysTest, AnEarlierDayAfterALaterOneNotedUncompared) {
  feed({"B 01-01-1994 10:00:00 begin", "B 01-02-1994 10:00:00 begin",
        "B 01-03-1994 10:00:00 begin", "@ Tossing a.PKT S=100b D=1:1/1 O=1:1/5",
        "B 01-01-1994 11:00:00 begin", "@ Tossing b.PKT S=100b D=1:1/1 O=1:1/5"});
  EXPECT_EQ(node_day("1:1/5"), "01-03-1994");
}

// Traffic is inbound, sent or duplicate messages; an area line of none
// names the area and no day.
TEST_F(LastDaysTest, AnAreaHasTrafficWithAnyMessageAndAPacketWithoutSizeCounts) {
  feed({"B 01-10-1994 10:00:00 begin",
        "+ EchoMail: DUPES.ONLY 0 (Sent=0) (Dupes=2)",
        "+ EchoMail: SENT.ONLY 0 (Sent=4) (Dupes=0)",
        "+ EchoMail: NOTHING 0 (Sent=0) (Dupes=0)",
        "B 01-11-1994 10:00:00 begin",
        "+ EchoMail: NOTHING 0 (Sent=0) (Dupes=0)",
        "@ Tossing e.PKT S=b D=1:1/1 O=1:1/4"});
  EXPECT_EQ(area_day("DUPES.ONLY"), "01-10-1994");
  EXPECT_EQ(area_day("SENT.ONLY"), "01-10-1994");
  EXPECT_EQ(area_day("NOTHING"), "none");
  EXPECT_EQ(node_day("local/unk"), "01-11-1994");
}

}  // namespace
