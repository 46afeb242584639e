#include "stats/dupe_pairs.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>
#include <vector>

namespace {

using Pair = std::tuple<uint32_t, uint32_t, uint32_t>;  // node, tag, count

std::vector<Pair> pairs_of(const DupePairs& pairs) {
  std::vector<Pair> out;
  pairs.for_each([&](uint32_t node, uint32_t tag, uint32_t count) {
    out.emplace_back(node, tag, count);
  });
  return out;
}

}  // namespace

// Every pair once, in the order of its first addition, with its counts
// summed modulo 2^32: through the growth of the table, and with the pairs
// too wide for a slot's word (the largest tag numbers, node places from
// 4096) among them in their order.
TEST(DupePairs, KeepsThePairsInOrderOfFirstAddition) {
  DupePairs pairs;
  std::vector<Pair> want;  // in order of first addition, with the counts summed
  std::map<std::pair<uint32_t, uint32_t>, size_t> place;
  auto add = [&](uint32_t node, uint32_t tag, uint32_t count) {
    pairs.add(node, tag, count);
    auto [at, added] = place.emplace(std::make_pair(node, tag), want.size());
    if (added) want.emplace_back(node, tag, 0);
    std::get<2>(want[at->second]) += count;
  };
  const uint32_t wide_tags[] = {(1u << 20) - 1, 1u << 20, 4000000000u};
  for (uint32_t round = 0; round < 3; ++round) {
    for (uint32_t n = 0; n < 20000; ++n) {
      if (n % 5000 == 17) add(n % 2 ? 5000 : n % 4096, wide_tags[n / 5000 % 3], 1);
      add(n % 4096, n / 4096 * 7 + n % 3, round == 2 && n == 5 ? 4294967295u : round + 1);
    }
  }
  EXPECT_EQ(pairs.size(), want.size());
  EXPECT_EQ(pairs_of(pairs), want);
  EXPECT_EQ(std::get<2>(want[place[{5, 2}]]), 2u);  // 1 + 2 + 4294967295, wrapped
  pairs.clear();
  EXPECT_EQ(pairs.size(), 0u);
  pairs.add(1, 2, 3);
  EXPECT_EQ(pairs_of(pairs), (std::vector<Pair>{{1, 2, 3}}));
}
