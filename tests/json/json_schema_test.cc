/*
 * Holds the schema file against schema_with_figures, which makes anew the entries that come from
 * the lists of figures and keeps the parts written by hand.
 */
#include "json/json_schema.h"

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "test_support.h"

namespace {

const std::string kSchemaPath = std::string(CAIRNLOG_SOURCE_DIR) + "/doc/cairnlog.schema.json";

TEST(JsonSchema, TheFileHoldsWhatTheListsOfFiguresGive) {
  std::string text = read_file(kSchemaPath);
  EXPECT_EQ(schema_with_figures(text), text)
      << "doc/cairnlog.schema.json differs from the lists of figures: `ninja -C build schema` "
         "rewrites it";
}

TEST(JsonSchema, StaleEntriesAreMadeAnewAndTheWrittenPartsKept) {
  std::string text = read_file(kSchemaPath);
  auto schema = nlohmann::ordered_json::parse(text);
  auto& day = schema["properties"]["days"]["items"];
  // Four kinds of staleness at once: a lost entry, a changed description, a short required list
  // and an entry to be dropped. dump() also gives up the file's layout, so the result has to
  // restore the spacing too.
  day["properties"].erase("toss_seconds");
  day["properties"]["runs"]["description"] = "stale";
  day["required"] = nlohmann::ordered_json::array({"day"});
  auto& pair = schema["properties"]["nodes"]["items"]["properties"]["dupes"]["items"];
  pair["properties"]["retired"] = {{"type", "string"}};
  EXPECT_EQ(schema_with_figures(schema.dump()), text);

  // What the lists do not give is the file's own: a change to it stays.
  schema = nlohmann::ordered_json::parse(text);
  schema["properties"]["days"]["description"] = "One object per day.";
  std::string mended = schema_with_figures(schema.dump());
  EXPECT_NE(mended.find("\"One object per day.\""), std::string::npos);
  // A second pass over a mended schema must change nothing.
  EXPECT_EQ(schema_with_figures(mended), mended);
}

}  // namespace
