// The manual page and the program's help text list the same switches.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "run/option_table.h"
#include "test_support.h"

namespace {


// The switch letters written as `lead` followed by a letter in the text,
// folded to lower case and returned as an ordered string ("adf...").
std::string letters_after(const std::string& text, const std::string& lead,
                          std::set<char> found = {}) {
  for (size_t at = text.find(lead); at != std::string::npos; at = text.find(lead, at + 1)) {
    if (at >= lead.size() && text.compare(at - lead.size(), lead.size(), lead) == 0)
      continue;  // the second dash of a long option ("--from") names no switch
    size_t next = at + lead.size();
    if (next < text.size() && std::isalpha(static_cast<unsigned char>(text[next])))
      found.insert(static_cast<char>(std::tolower(static_cast<unsigned char>(text[next]))));
  }
  return std::string(found.begin(), found.end());
}

// The lines of the section `.SH name` up to the next section.
std::vector<std::string> man_section(const std::vector<std::string>& page, const std::string& name) {
  std::vector<std::string> section;
  bool inside = false;
  for (const std::string& line : page) {
    if (line.rfind(".SH", 0) == 0) {
      inside = line == ".SH " + name;
      continue;
    }
    if (inside) section.push_back(line);
  }
  return section;
}

struct ManSwitches {
  std::string synopsis;  // letters of the SYNOPSIS
  std::string options;   // letters of the OPTIONS item tags (the line after .TP)
};

ManSwitches read_manual_page() {
  std::vector<std::string> page =
      split_lines(read_file(std::string(CAIRNLOG_SOURCE_DIR) + "/doc/cairnlog.1"));
  ManSwitches result;
  std::string synopsis;
  for (const std::string& line : man_section(page, "SYNOPSIS")) synopsis += line + "\n";
  result.synopsis = letters_after(synopsis, "\\-");
  std::vector<std::string> options = man_section(page, "OPTIONS");
  std::string tags;
  for (size_t i = 0; i + 1 < options.size(); ++i)  // long options (\-\-name) have no letter
    if (options[i] == ".TP" && options[i + 1].find("\\-\\-") == std::string::npos)
      tags += options[i + 1] + "\n";
  result.options = letters_after(tags, "\\-");
  return result;
}

struct HelpSwitches {
  int status = -1;
  std::string usage;    // letters of the "[-x...]" groups of the usage lines
  std::string options;  // letters of the lines that begin "  -x"
};

HelpSwitches read_help_text() {
  ScopedTempDir dir;
  BinaryResult run = run_binary(dir.path, {"-h"});
  HelpSwitches result;
  result.status = run.status;
  std::string usage, options;
  bool in_usage = false;
  for (const std::string& line : split_lines(run.output)) {
    if (line.rfind("Usage:", 0) == 0) in_usage = true;
    if (line.rfind("  <", 0) == 0) in_usage = false;
    if (in_usage) usage += line + "\n";
    if (line.rfind("  -", 0) == 0) options += line.substr(0, 4) + "\n";
  }
  result.usage = letters_after(usage, "[-");
  result.options = letters_after(options, "  -");
  return result;
}

TEST(ManualPage, ListsTheSwitchesOfTheHelpText) {
  ManSwitches man = read_manual_page();
  HelpSwitches help = read_help_text();
  EXPECT_EQ(help.status, 0);
  ASSERT_FALSE(help.usage.empty()) << "cairnlog -h printed no usage lines";
  EXPECT_EQ(help.usage, help.options) << "help text: usage lines and option lines differ";
  EXPECT_EQ(man.synopsis, help.usage) << "manual page SYNOPSIS against the help text";
  EXPECT_EQ(man.options, help.options) << "manual page OPTIONS against the help text";
}

TEST(ManualPage, DescribesEveryLongOptionInTheUsualSections) {
  std::string text = read_file(std::string(CAIRNLOG_SOURCE_DIR) + "/doc/cairnlog.1");
  std::vector<std::string> page = split_lines(text);
  std::string options;
  for (const std::string& line : man_section(page, "OPTIONS")) options += line + "\n";
  // The option's name as the page writes it, ending where the name ends.
  auto names = [&](std::string_view option) {
    std::string name = "\\-\\-";
    for (char c : option) name += c == '-' ? std::string("\\-") : std::string(1, c);
    for (size_t at = options.find(name); at != std::string::npos;
         at = options.find(name, at + 1)) {
      size_t end = at + name.size();
      bool longer = end < options.size() &&
                    (std::isalpha(static_cast<unsigned char>(options[end])) ||
                     options.compare(end, 2, "\\-") == 0);
      if (!longer) return true;
    }
    return false;
  };
  for (const Option& option : long_options())
    EXPECT_TRUE(names(option.name)) << "--" << option.name;
  // --help lists them in the order of their items here (the lines after
  // .TP or .TQ).
  std::vector<std::string> listed, table;
  std::vector<std::string> section = man_section(page, "OPTIONS");
  for (size_t i = 1; i < section.size(); ++i) {
    if (section[i - 1] != ".TP" && section[i - 1] != ".TQ") continue;
    const std::string& item = section[i];
    for (const Option& option : long_options()) {
      std::string name = "\\-\\-";
      for (char c : option.name) name += c == '-' ? std::string("\\-") : std::string(1, c);
      bool names_it = item.find(name + " ") != std::string::npos ||
                      item.find(name + "=") != std::string::npos || item.ends_with(name);
      if (names_it && std::find(listed.begin(), listed.end(), option.name) == listed.end())
        listed.emplace_back(option.name);
    }
  }
  for (const Option& option : long_options()) table.emplace_back(option.name);
  EXPECT_EQ(listed, table);
  // The sections every manual page has, in their usual order.
  const std::vector<std::string> usual = {"NAME",        "SYNOPSIS", "DESCRIPTION", "OPTIONS",
                                          "EXIT STATUS", "ENVIRONMENT", "FILES", "EXAMPLES",
                                          "SEE ALSO"};
  std::vector<std::string> found;
  for (const std::string& line : page)
    for (const std::string& name : usual)
      if (line == ".SH " + name) found.push_back(name);
  EXPECT_EQ(found, usual);
  // Exit statuses 0, 1 and 2 each have an entry.
  std::string statuses;
  std::vector<std::string> exit_status = man_section(page, "EXIT STATUS");
  for (size_t i = 0; i + 1 < exit_status.size(); ++i)
    if (exit_status[i] == ".TP") statuses += exit_status[i + 1] + " ";
  EXPECT_EQ(statuses, ".B 0 .B 1 .B 2 ");
}

}  // namespace
