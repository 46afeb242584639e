/*
 * Each option's value goes through one parser twice: the early hook parses it to refuse a bad one,
 * and the apply hook parses the same text again to store the number. The apply hooks test nothing,
 * so each must pass the same limit and scaling as its early hook, or a -1 could reach the
 * settings.
 */
#include "run/parallel_options.h"

#include <cstdint>
#include <string>

#include "run/run_state.h"

namespace {

constexpr int64_t kMostThreads = 64;
constexpr int64_t kLargestChunk = int64_t{1} << 40;

// A decimal count, optionally followed by k, M or G (powers of 1024) when
// `scaled`; -1 when the text is none or the count exceeds `most`.
int64_t parse_count(std::string_view text, bool scaled, int64_t most) {
  int64_t unit = 1;
  if (scaled && !text.empty()) {
    switch (text.back()) {
      case 'k': case 'K': unit = int64_t{1} << 10; break;
      case 'm': case 'M': unit = int64_t{1} << 20; break;
      case 'g': case 'G': unit = int64_t{1} << 30; break;
      default: break;
    }
    if (unit != 1) text.remove_suffix(1);
  }
  // Twelve digits stay below 10^12, so the loop cannot overflow. A bare "k" is empty by now and
  // fails here.
  if (text.empty() || text.size() > 12) return -1;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  // Dividing the limit keeps the product in range: with G it is 2^40 / 2^30 = 1024, so "1024G"
  // passes and "1025G" does not. Zero is refused too.
  if (value < 1 || value > most / unit) return -1;
  return value * unit;
}

}  // namespace

void early_threads(Console& console, EarlyOptions&, std::string_view value) {
  if (parse_count(value, false, kMostThreads) < 0)
    refuse_command_line(console, "cairnlog: invalid value for --threads: %s\n",
                        std::string(value).c_str());
}

void early_chunk_size(Console& console, EarlyOptions&, std::string_view value) {
  if (parse_count(value, true, kLargestChunk) < 0)
    refuse_command_line(console, "cairnlog: invalid value for --chunk-size: %s\n",
                        std::string(value).c_str());
}

void apply_threads(RunState& run, std::string_view value) {
  run.settings.threads = static_cast<int16_t>(parse_count(value, false, kMostThreads));
}

void apply_chunk_size(RunState& run, std::string_view value) {
  run.settings.chunk_size = parse_count(value, true, kLargestChunk);
}
