#include "history/position_record.h"

#include <algorithm>

#include <gtest/gtest.h>

static bool same(const LogPosition& a, const LogPosition& b) {
  return a.name == b.name && a.counted == b.counted && a.hash == b.hash &&
         a.context.origin_known == b.context.origin_known &&
         a.context.run_kind == b.context.run_kind && a.day_key == b.day_key &&
         a.node_address == b.node_address && a.hour == b.hour;
}

TEST(PositionRecord, EveryByteOfTheTextsReadsBackAsWritten) {
  std::string every;
  for (int c = 1; c < 256; ++c) every.push_back(static_cast<char>(c));
  LogPosition written{every, 123456789012LL, 0xfedcba9876543210ULL, {true, 2}, "  94-01-18",
                      "1:2/3,%x"};
  for (uint8_t hour : {kNoHour, uint8_t{0}, uint8_t{23}}) {
    for (bool with_hour : {false, true}) {
      SCOPED_TRACE(std::to_string(hour) + (with_hour ? " with the hour" : ""));
      written.hour = hour;
      std::string line;
      put_position_record(line, written, with_hour);
      ASSERT_EQ(line.back(), '\n');
      line.pop_back();
      EXPECT_EQ(std::count(line.begin(), line.end(), ','), with_hour ? 8 : 7);
      LogPosition read;
      ASSERT_TRUE(parse_position_record(line, read));
      if (!with_hour) written.hour = kNoHour;  // not kept: not known
      EXPECT_TRUE(same(read, written));
    }
  }
}

TEST(PositionRecord, MalformedRecordsAreNotPositions) {
  const char* lines[] = {
      "9,a,10,00000000000000ff,0,0,",       // a field missing
      "9,a,10,00000000000000ff,0,0,,x,7,",  // one too many
      "9,a,10,00000000000000ff,0,0,,x,24",  // no such hour
      "9,a,10,00000000000000ff,0,0,,x,007", // not as written
      "9,a,10,00000000000000ff,0,0,,x,-1",  // nor this
      "9,a,-1,00000000000000ff,0,0,,x",     // a negative count
      "9,a,1x,00000000000000ff,0,0,,x",     // not a number
      "9,a,10,00000000000000f,0,0,,x",      // a short hash
      "9,a,10,00000000000000fg,0,0,,x",     // not hex
      "9,a,10,00000000000000ff,2,0,,x",     // a flag that is no flag
      "9,a,10,00000000000000ff,0,4,,x",     // no such run kind
      "9,a%2,10,00000000000000ff,0,0,,x",   // an escape cut short
      "9x,a,10,00000000000000ff,0,0,,x",    // another kind
  };
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    LogPosition read;
    EXPECT_FALSE(parse_position_record(line, read));
  }
  LogPosition read;
  EXPECT_TRUE(parse_position_record("9,a,10,00000000000000FF,0,0,,x", read));
  EXPECT_EQ(read.hash, 255u);
}
