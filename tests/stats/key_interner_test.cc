#include "stats/key_interner.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

int32_t intern(KeyInterner& keys, std::string_view text, size_t exact_at = 0) {
  bool added = false;
  return keys.intern(IndexKey(text, exact_at), added);
}

int32_t find(const KeyInterner& keys, std::string_view text, size_t exact_at = 0) {
  return keys.find(IndexKey(text, exact_at));
}

}  // namespace

// Numbers in the order keys came; the same number for the same key in
// index form (the exact character as it is, the rest folded), short keys
// and long ones, keys that are prefixes of each other or differ only past
// the part held in place; and the texts as the index holds them.
TEST(KeyInterner, NumbersKeysInOrderOfComing) {
  KeyInterner keys(100);
  const std::string base(20, 'K');
  const std::vector<std::string> texts = {"ECHO", "echo", "EcHO2", "", base, base + "A",
                                          base + "AB", base.substr(0, 16), base.substr(0, 17)};
  for (size_t i = 0; i < texts.size(); ++i) {
    bool added = false;
    int32_t id = keys.intern(IndexKey(texts[i], 0), added);
    // "EcHO2" is new; "echo" differs from "ECHO" in its exact character.
    EXPECT_EQ(id, static_cast<int32_t>(i)) << texts[i];
    EXPECT_TRUE(added);
  }
  EXPECT_EQ(find(keys, "ECho"), 0);  // folded past the exact character
  EXPECT_EQ(find(keys, "eCHO"), 1);
  EXPECT_EQ(find(keys, base + "a"), 5);
  EXPECT_EQ(find(keys, base + "ABC"), -1);
  EXPECT_EQ(find(keys, base.substr(0, 18)), -1);
  EXPECT_EQ(intern(keys, "echo"), 1);
  EXPECT_EQ(keys.size(), texts.size());
  EXPECT_EQ(keys.text(2), "ECHO2");
  EXPECT_EQ(keys.exact(2), 'E');
  EXPECT_EQ(keys.text(6), base + "AB");
  EXPECT_EQ(keys.exact(1), 'e');
  // The exact character at another place: addresses compare their third.
  KeyInterner nodes(10);
  EXPECT_EQ(intern(nodes, "1:a/5", 2), 0);
  EXPECT_EQ(intern(nodes, "1:A/5", 2), 1);
  EXPECT_EQ(intern(nodes, "1:a/X", 2), 2);
  EXPECT_EQ(find(nodes, "1:a/x", 2), 2);
}

// The table grows as keys come, every key staying where it was; a full
// interner gives no number, and a cleared one starts again from 0.
TEST(KeyInterner, GrowsUpToItsMostAndClears) {
  KeyInterner keys(5000);
  for (int i = 0; i < 5000; ++i) ASSERT_EQ(intern(keys, "TAG" + std::to_string(i)), i);
  for (int i = 0; i < 5000; ++i) ASSERT_EQ(find(keys, "Tag" + std::to_string(i)), i);
  bool added = true;
  EXPECT_EQ(keys.intern(IndexKey("NEW", 0), added), -1);
  EXPECT_FALSE(added);
  EXPECT_EQ(intern(keys, "TAG17"), 17);  // a key it holds still has its number
  keys.clear();
  EXPECT_EQ(keys.size(), 0u);
  EXPECT_EQ(find(keys, "TAG1"), -1);
  EXPECT_EQ(intern(keys, "TAG1"), 0);
}

// Threads adding the same keys in different orders while they look them
// up: each key gets one number, the numbers are 0 to n - 1, and each
// number names its key.
TEST(KeyInterner, ThreadsShareOneNumberingOfTheKeys) {
  constexpr int kKeys = 3000, kThreads = 8;
  KeyInterner keys(kKeys);
  std::vector<std::vector<int32_t>> seen(kThreads, std::vector<int32_t>(kKeys, -1));
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int n = 0; n < kKeys; ++n) {
        int k = (n * 7 + t * 131) % kKeys;
        std::string text = "AREA.NUMBER." + std::to_string(k);  // longer than held in place
        if (k % 2) text = std::to_string(k);
        bool added = false;
        seen[t][k] = keys.intern(IndexKey(text, 0), added);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  ASSERT_EQ(keys.size(), static_cast<uint32_t>(kKeys));
  std::set<int32_t> ids;
  for (int k = 0; k < kKeys; ++k) {
    for (int t = 1; t < kThreads; ++t) ASSERT_EQ(seen[t][k], seen[0][k]) << k;
    ids.insert(seen[0][k]);
    std::string text = k % 2 ? std::to_string(k) : "AREA.NUMBER." + std::to_string(k);
    EXPECT_EQ(keys.text(seen[0][k]), text);
  }
  EXPECT_EQ(ids.size(), static_cast<size_t>(kKeys));
  EXPECT_EQ(*ids.begin(), 0);
  EXPECT_EQ(*ids.rbegin(), kKeys - 1);
}
