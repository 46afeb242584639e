// The log files of a run: the matches of every log file pattern, in the
// order the patterns were given (each pattern's matches in its sorted
// order), every file once however many patterns name it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/run_settings.h"

// The pattern that stands for standard input.
inline constexpr std::string_view kStandardInputPattern = "-";

struct LogFile {
  std::string path;             // the prefix of its pattern and the name as stored
  int64_t size = 0;             // from the directory search
  bool standard_input = false;  // the log comes from standard input ("-")
};

// A log whose name ends in .gz is decompressed while it is read.
bool is_compressed_log(std::string_view path);

// The log file patterns of the run: those given, or the default one.
std::span<const std::string> log_file_patterns(const RunSettings& settings);

// The files of all patterns; a pattern that matches nothing is added to
// `unmatched` when it is given.
std::vector<LogFile> find_log_files(const RunSettings& settings,
                                    std::vector<std::string>* unmatched = nullptr);
