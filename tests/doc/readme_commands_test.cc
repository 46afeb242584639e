// The README's two build commands: the main job builds the program alone,
// the test command runs the tests in parallel (a bare -j is ignored by the
// ctest of Debian 12), and CI runs that very command.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "test_support.h"

namespace {

std::vector<std::string> readme_commands() {
  std::vector<std::string> commands;
  std::string readme = read_file(std::string(CAIRNLOG_SOURCE_DIR) + "/README.md");
  for (const std::string& line : split_lines(readme)) {
    std::string_view text = line;
    if (text.starts_with("    cmake -S . -B build && ")) commands.emplace_back(text.substr(4));
  }
  return commands;
}

TEST(ReadmeCommands, TheMainJobBuildsTheProgramAloneAndCiRunsTheTestCommand) {
  std::vector<std::string> commands = readme_commands();
  ASSERT_EQ(commands.size(), 2u);
  const std::string& main_job = commands[0];
  const std::string& tests = commands[1];
  EXPECT_NE(main_job.find("cmake --build build --target cairnlog -j\"$(nproc)\" && "),
            std::string::npos);
  EXPECT_NE(main_job.find(" -obuild/CAIRNLOG.RPT "), std::string::npos);
  EXPECT_NE(tests.find("cmake --build build -j\"$(nproc)\" && "), std::string::npos);
  EXPECT_TRUE(tests.ends_with("ctest --test-dir build --output-on-failure -j\"$(nproc)\""));
  std::string ci = read_file(std::string(CAIRNLOG_SOURCE_DIR) + "/.ci/run");
  EXPECT_NE(ci.find("\n" + tests + "\n"), std::string::npos) << "CI runs another test command";
}

}  // namespace
