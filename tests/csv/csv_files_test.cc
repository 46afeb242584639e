/*
 * Checks the CSV output from the single cell up to the whole set of files: first the quoting of a
 * field, then the apostrophe put before formula characters, then the names and texts made from a
 * report model.
 */
#include "csv/csv_files.h"

#include <gtest/gtest.h>

TEST(CsvField, QuotedOnlyWhenTheFieldNeedsIt) {
  struct Case {
    const char* in;
    const char* out;
  };
  // Commas, quotes, line ends and outer spaces call for quoting, and inner quotes are doubled; an
  // empty field stays bare.
  const Case cases[] = {
      {"1:234/5", "1:234/5"},
      {"", ""},
      {"A,B", "\"A,B\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\r\nlines", "\"two\r\nlines\""},
      {" padded ", "\" padded \""},
  };
  for (const Case& c : cases) EXPECT_EQ(csv_field(c.in), c.out) << c.in;
}

TEST(CsvTextCell, AFormulaStarterGetsALeadingApostrophe) {
  struct Case {
    const char* in;
    const char* out;
  };
  // The apostrophe goes in before the quoting, so it stands inside the quotes. A tab gets the
  // apostrophe but no quotes, and a leading space hides the "=" behind it, so " =A" is only
  // quoted.
  const Case cases[] = {
      {"=SUM(A1)", "'=SUM(A1)"},
      {"+1:2/3", "'+1:2/3"},
      {"-A", "'-A"},
      {"@A", "'@A"},
      {"\tT", "'\tT"},
      {"\rC", "\"'\rC\""},          // quoted for its CR, apostrophe inside
      {"=A,\"B\"", "\"'=A,\"\"B\"\"\""},  // quoted and escaped as any field
      {"A=B-C", "A=B-C"},                // only the first character counts
      {" =A", "\" =A\""},
      {"'A", "'A"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(csv_text_cell(c.in), c.out) << c.in;
}

TEST(CsvFiles, UnselectedReportsGiveTheirHeaderAlone) {
  ReportModel model;
  model.built = true;
  model.selected.dupes = true;
  NodeStats node;
  node.address = "2:250/1";
  DupeBlock block;
  // The block holds only a pointer, so `node` must outlive the call to csv_files.
  block.node = &node;
  block.areas = {{"TAG,WITH,COMMAS", 3}, {"PLAIN", 1}};
  model.dupes.blocks.push_back(block);
  std::vector<CsvFile> files = csv_files(model);
  // Stops the test here on a wrong count, since the lines below index up to files[7].
  ASSERT_EQ(files.size(), 8u);
  EXPECT_EQ(files[0].name, "days.csv");
  EXPECT_EQ(files[0].text,
            "day,runs,run_seconds,echo_in,echo_sent,echo_dupes,packets,packet_bytes,bundles,"
            "bundle_bytes,netmail_in,netmail_out,toss_seconds,scan_seconds,toss_scan_seconds\r\n");
  EXPECT_EQ(files[3].name, "dupes.csv");
  // The address is repeated on the row of each area.
  EXPECT_EQ(files[3].text,
            "address,area,count\r\n2:250/1,\"TAG,WITH,COMMAS\",3\r\n2:250/1,PLAIN,1\r\n");
  // The trends, not made here, give their headers alone.
  EXPECT_EQ(files[4].name, "months.csv");
  EXPECT_EQ(files[4].text,
            "month,days,runs,run_seconds,echo_in,echo_sent,echo_dupes,packets,packet_bytes,bundles,"
            "bundle_bytes,netmail_in,netmail_out,toss_seconds,scan_seconds,toss_scan_seconds\r\n");
  EXPECT_EQ(files[5].text, "tag,month,echo_in\r\n");
  EXPECT_EQ(files[6].text, "hour,echo_in,runs\r\n");
  EXPECT_EQ(files[7].text, "weekday,days,echo_in,echo_in_average,runs\r\n");
}
