// Micro-benchmarks of the per-line work of the log stage, the table lookups
// and the report sorts, on tables filled as on a large system.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "log/log_line.h"
#include "base/console.h"
#include "stats/stats_store.h"
#include "stats/tables.h"
#include "stats/text_compare.h"

namespace {

// Times log line interpretation, area and node lookups, and sorts of area pointers. Each benchmark
// first fills a store of its own outside the timed loop, so filling is not measured. Tags and
// addresses follow from an index alone, so a lookup benchmark can rebuild the keys its store was
// filled with, or use indices past the filled range to get keys that are absent. The line cases
// are registered by main, one benchmark per entry, while the others register themselves through
// the macro.
std::string area_tag(int i) {
  static const char* const kHeads[] = {"SYSOP", "TECH", "LOCAL", "NET", "DOS", "UNIX",
                                       "HAM",   "GAMES", "ADS",  "BBS", "NEWS", "MUSIC"};
  return std::string(kHeads[i % 12]) + (i % 2 ? "_" : ".") + "ECHO" + std::to_string(i);
}

// The index is the last part, so no two indices share an address. Division and remainder run left
// to right: index 9 gives zone 1 + 1, net 100 + 1 and node 9, so "2:101/9".
std::string node_address(int i) {
  return std::to_string(1 + i % 4) + ":" + std::to_string(100 + i / 7 % 900) + "/" +
         std::to_string(i);
}

// A store with `areas` areas and `nodes` addresses, one day current.
struct FilledStore {
  std::string console_text;
  Console console;
  StatsStore store;

  FilledStore(int areas, int nodes) {
    // The console keeps a pointer to console_text in the same object, so a copied FilledStore
    // would still write into the string of the one it was copied from.
    console.capture = &console_text;
    for (int i = 0; i < areas; ++i) add_area(store, console, area_tag(i));
    for (int i = 0; i < nodes; ++i) add_node(store, console, node_address(i));
    look_up_date(store, console, "01-17-1994");
    // Drops whatever filling printed, so the timed part starts with an empty capture.
    console_text.clear();
  }
};

// Keys of the table in a scrambled order, so lookups do not walk it in step.
std::vector<std::string> scrambled(std::vector<std::string> keys) {
  // The fixed seed gives the same order on every run of one build, which keeps timings comparable.
  std::mt19937 shuffle_random(7);
  std::shuffle(keys.begin(), keys.end(), shuffle_random);
  return keys;
}

struct LineCase {
  const char* name;
  const char* line;
};

// TECH_ECHO1 is what area_tag(1) yields, so the area lines name an area the store already holds.
// Likewise 1:100/0 is node_address(0).
const LineCase kLines[] = {
    {"run_begin", "B 01-17-1994 21:30:05 CAIRN begin, TOSS/SCAN"},
    {"bundle", "& Unpacking 0000ffff.mo1; 45821b"},
    {"packet", "@ Tossing 01ab23cd.PKT S=10240b D=1:100/0 O=2:101/7"},
    {"area", "+ EchoMail: TECH_ECHO1 ...... 12 (Sent=24) (Dupes=1)"},
    {"area_short", "+ Echo TECH_ECHO1 # 3"},
    {"netmail_in", "# Mail addressed to Sysop. 2"},
    {"netmail_out", "% PACK: Sent 1:100/0. 4"},
    {"totals", "* Totals (EMail=20) (Sent=24) (Dupes=3)"},
    {"run_end", "E 01-17-1994 21:34:12 end (247 sec)"},
    {"other", "! Bad packet password from 1:100/0"},
};

// Registered once per line kind from main.
void BM_InterpretLogLine(benchmark::State& state, const LineCase& c) {
  FilledStore filled(3000, 2000);
  LogFileState file_state;
  // The packet origin is known for the lines that follow a packet line.
  interpret_log_line(filled.store, filled.console, file_state,
                     "@ Tossing 01ab23cd.PKT S=10240b D=1:100/0 O=2:101/7");
  std::string_view line = c.line;
  for (auto _ : state) {
    // Every pass starts from the state the packet line left, whatever the previous pass changed.
    // The store is not reset, so its counts go on growing, and the copy itself is part of the
    // measured time.
    LogFileState s = file_state;
    interpret_log_line(filled.store, filled.console, s, line);
    benchmark::DoNotOptimize(s);
  }
  // Each pass counts the line's length plus two: the 21 characters of "+ Echo TECH_ECHO1 # 3"
  // count as 23 bytes.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(line.size() + 2));
}

void BM_FindAreaFullTable(benchmark::State& state) {
  FilledStore filled(kAreaCapacity, 0);
  std::vector<std::string> keys;
  for (int i = 0; i < kAreaCapacity; ++i) keys.push_back(area_tag(i));
  keys = scrambled(keys);
  size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(find_area(filled.store, keys[next]));
    next = (next + 1) % keys.size();
  }
}
BENCHMARK(BM_FindAreaFullTable);

void BM_FindAreaMiss(benchmark::State& state) {
  FilledStore filled(kAreaCapacity, 0);
  std::vector<std::string> keys;
  // Filling used indices below kAreaCapacity and the number ends the tag, so none of these 1024
  // tags is in the table.
  for (int i = 0; i < 1024; ++i) keys.push_back(area_tag(kAreaCapacity + i));
  size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(find_area(filled.store, keys[next]));
    next = (next + 1) % keys.size();
  }
}
BENCHMARK(BM_FindAreaMiss);

void BM_FindNodeFullTable(benchmark::State& state) {
  FilledStore filled(0, kNodeCapacity);
  std::vector<std::string> keys;
  for (int i = 0; i < kNodeCapacity; ++i) keys.push_back(node_address(i));
  keys = scrambled(keys);
  size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(find_node(filled.store, keys[next]));
    next = (next + 1) % keys.size();
  }
}
BENCHMARK(BM_FindNodeFullTable);

// The report sorts: stable sorts of the full area table, by tag and by a
// count with equal counts kept in tag order.
std::vector<AreaStats*> scrambled_areas(FilledStore& filled) {
  std::vector<AreaStats*> areas;
  for (int i = 0; i < filled.store.areas.count(); ++i) {
    AreaStats& a = filled.store.areas.at(i);
    // The product wraps as a 32-bit unsigned value before the remainder is taken, so counts fall
    // in 0 to 499: area 1 gets 261, area 2 gets 226. More than 500 areas must share some counts,
    // which makes the tie-break by tag do work.
    a.echo_in = static_cast<uint32_t>(i * 2654435761u % 500);
    // These point at the store's own records, so `filled` must outlive the returned vector.
    areas.push_back(&a);
  }
  std::mt19937 shuffle_random(11);
  std::shuffle(areas.begin(), areas.end(), shuffle_random);
  return areas;
}

void BM_SortAreasByTag(benchmark::State& state) {
  FilledStore filled(kAreaCapacity, 0);
  const std::vector<AreaStats*> source = scrambled_areas(filled);
  std::vector<AreaStats*> work;
  for (auto _ : state) {
    // Restores the scrambled order, since later passes would otherwise sort an already sorted
    // list. This copy is timed along with the sort.
    work = source;
    std::stable_sort(work.begin(), work.end(), [](const AreaStats* a, const AreaStats* b) {
      return fold_compare(a->tag, b->tag) < 0;
    });
    benchmark::DoNotOptimize(work.data());
  }
}
BENCHMARK(BM_SortAreasByTag);

void BM_SortAreasByCount(benchmark::State& state) {
  FilledStore filled(kAreaCapacity, 0);
  const std::vector<AreaStats*> source = scrambled_areas(filled);
  std::vector<AreaStats*> work;
  for (auto _ : state) {
    work = source;
    std::stable_sort(work.begin(), work.end(), [](const AreaStats* a, const AreaStats* b) {
      // Larger counts come first; only equal counts fall through to the tag.
      if (a->echo_in != b->echo_in) return a->echo_in > b->echo_in;
      return fold_compare(a->tag, b->tag) < 0;
    });
    benchmark::DoNotOptimize(work.data());
  }
}
BENCHMARK(BM_SortAreasByCount);

}  // namespace

int main(int argc, char** argv) {
  // Registration has to come before the run below, which only sees benchmarks already registered.
  for (const LineCase& c : kLines)
    benchmark::RegisterBenchmark((std::string("BM_InterpretLogLine/") + c.name).c_str(),
                                 BM_InterpretLogLine, c);
  benchmark::Initialize(&argc, argv);
  // Initialize has removed the options it knows from argv, so whatever is left besides the program
  // name is refused.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
