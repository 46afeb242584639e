/*
 * Checks the two orders of the node list, for the network report and for the duplicates report.
 * The sorts rearrange a list of pointers made by table_order, so the table keeps its own order.
 * The network's address order is no plain sort: packet order comes first, then passes that
 * exchange neighbours, and the outcome can depend on where the entries started. Fixed cases show
 * single rules, and random tables are compared with a slow reference that carries out the passes
 * literally.
 */
#include "reports/node_sorts.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "reports/table_order.h"
#include "stats/tables.h"
#include "stats/text_compare.h"
#include "report_test_fixture.h"
#include "test_support.h"

namespace {

using Node = NodeValues;

struct NodeSortsTest : ::testing::Test {
  std::string out;
  Console console{stdout, &out};
  StatsStore store;

  NodeOrder sorted;

  void fill(const std::vector<Node>& nodes) { add_nodes(store, console, nodes); }
  // The addresses of the table's records sorted by either order.
  void sort_network(char key) {
    // Starts from the table's order again, so an earlier sort has no influence and no pointer into
    // a replaced store is left.
    sorted = table_order(store.nodes);
    sort_nodes_for_network(sorted, key);
  }
  void sort_dupes(char key) {
    sorted = table_order(store.nodes);
    sort_nodes_for_dupes(sorted, key);
  }
  std::vector<std::string> order() const {
    std::vector<std::string> addresses;
    for (const NodeStats* n : sorted) addresses.push_back(n->address);
    return addresses;
  }
};

using Order = std::vector<std::string>;

}  // namespace

TEST_F(NodeSortsTest, NetworkKeys) {
  // Equal second keys keep descending packet bytes; equal packet bytes keep
  // the order of creation.
  const std::vector<Node> nodes = {
      {"1:1/1", 10, 5, 0, 1}, {"1:1/2", 30, 5, 9, 0}, {"1:1/3", 20, 7, 0, 1},
      {"1:1/4", 30, 0, 9, 4}, {"1:1/5", 10, 7, 3, 0},
  };
  // With D, 1:1/4 leads with 4 dupes; 1:1/3 and 1:1/1 both have 1, so 20 packet bytes go before
  // 10. Key 0 leaves the order of creation.
  struct Case {
    char key;
    Order expected;
  } cases[] = {
      {'0', {"1:1/1", "1:1/2", "1:1/3", "1:1/4", "1:1/5"}},
      {'P', {"1:1/2", "1:1/4", "1:1/3", "1:1/1", "1:1/5"}},
      {'D', {"1:1/4", "1:1/3", "1:1/1", "1:1/2", "1:1/5"}},
      {'I', {"1:1/3", "1:1/5", "1:1/2", "1:1/1", "1:1/4"}},
      {'O', {"1:1/2", "1:1/4", "1:1/5", "1:1/3", "1:1/1"}},
      {'N', {"1:1/1", "1:1/2", "1:1/3", "1:1/4", "1:1/5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    store = StatsStore();
    fill(nodes);
    sort_network(c.key);
    EXPECT_EQ(order(), c.expected);
    // The table itself keeps its order of creation.
    EXPECT_EQ(store.nodes.at(1).address, "1:1/2");
  }
}

TEST_F(NodeSortsTest, AddressOrderMixesNumbersAndText) {
  // 70000 kept in 16 bits is 4464, which puts 1:70000/1 before 1:5000/1. In "neighbours only", 1:1
  // isn't a full address, so its neighbours compare with it as text: 10:1/1 is lower because '0'
  // sorts before ':', and 9:1/1 is higher. Nothing is exchanged, and 10 stays ahead of 9.
  struct Case {
    const char* name;
    std::vector<Node> nodes;
    Order expected;
  } cases[] = {
      {"numbers, not text", {{"1:234/10"}, {"1:234/9"}, {"2:1/1"}, {"1:999/999"}},
       {"1:234/9", "1:234/10", "1:999/999", "2:1/1"}},
      {"point ignored: equal keep packet order",
       {{"1:234/5", 1}, {"1:234/5.1", 9}, {"1:234/4", 5}}, {"1:234/4", "1:234/5.1", "1:234/5"}},
      {"16-bit numbers", {{"1:70000/1"}, {"1:5000/1"}, {"1:-1/1"}},
       {"1:-1/1", "1:70000/1", "1:5000/1"}},
      {"text against neighbours", {{"local/unk"}, {"1:1/2"}, {"1:1/1"}},
       {"1:1/1", "1:1/2", "local/unk"}},
      // Only neighbours are compared: each of 10:1/1 and 9:1/1 against
      // "1:1" as text, so the result follows neither order alone.
      {"neighbours only", {{"10:1/1", 3}, {"1:1", 2}, {"9:1/1", 1}},
       {"10:1/1", "1:1", "9:1/1"}},
      {"neighbours moved", {{"9:1/1", 3}, {"1:1", 2}, {"10:1/1", 1}},
       {"1:1", "9:1/1", "10:1/1"}},
      {"folded text", {{"b/x"}, {"A/y"}, {"a/x"}}, {"a/x", "A/y", "b/x"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store = StatsStore();
    fill(c.nodes);
    sort_network('N');
    EXPECT_EQ(order(), c.expected);
  }
}

// The address order written out as its exchange passes, reading every
// address again at every comparison.
static bool reference_after(const std::string& a, const std::string& b) {
  int za, na, fa, zb, nb, fb;
  // sscanf is done after the third number, so a point or other ending is ignored. If the first
  // address fails, the second isn't scanned, and its unset numbers aren't used either.
  bool numeric = std::sscanf(a.c_str(), "%d:%d/%d", &za, &na, &fa) == 3 &&
                 std::sscanf(b.c_str(), "%d:%d/%d", &zb, &nb, &fb) == 3;
  if (!numeric) return fold_compare(a, b) > 0;
  if (za != zb) return za > zb;
  if (na != nb) return na > nb;
  // Equal addresses give false, so they are not exchanged and keep their packet order.
  return fa > fb;
}

TEST_F(NodeSortsTest, AddressOrderMatchesExchangePasses) {
  const char* shapes[] = {"%d:%d/%d", "%d:%d/%d.5", "local/unk", "%d:%d", "x%d/%d", "%d:%d/%d"};
  // The fixed seed repeats the same tables, so a failing round can be run again.
  std::mt19937 random(7);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    store = StatsStore();
    std::vector<std::pair<std::string, uint32_t>> reference;
    int count = 2 + static_cast<int>(random() % 300);
    for (int i = 0; i < count; ++i) {
      char address[64];
      std::snprintf(address, sizeof address, shapes[random() % 6], static_cast<int>(random() % 4),
                    static_cast<int>(random() % 30), static_cast<int>(random() % 12));
      // A repeated address gets its index as an ending, so that each reference entry has a record
      // of its own. 1:5/3+17 still reads as 1:5/3, which yields equal numbers under different
      // texts.
      std::string text = address + std::string(find_node(store, address) ? "+" + std::to_string(i) : "");
      uint32_t bytes = random() % 5;
      add_node(store, console, text);
      store.nodes.current_record().packet_bytes = bytes;
      reference.emplace_back(text, bytes);
    }
    std::stable_sort(reference.begin(), reference.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    // The mixed comparison isn't transitive, so std::sort can't stand in for the passes. An
    // exchange puts one pair right and changes the order of no other pair, so the passes come to
    // an end.
    for (bool exchanged = true; exchanged;) {
      exchanged = false;
      for (size_t i = 0; i + 1 < reference.size(); ++i)
        if (reference_after(reference[i].first, reference[i + 1].first)) {
          std::swap(reference[i], reference[i + 1]);
          exchanged = true;
        }
    }
    sort_network('N');
    Order expected;
    for (const auto& r : reference) expected.push_back(r.first);
    ASSERT_EQ(order(), expected);
  }
}

TEST_F(NodeSortsTest, FullTableInAddressOrder) {
  // Addresses in reverse order with a text address among them: the passes
  // cannot use the numeric order alone.
  for (int i = kNodeCapacity - 2; i >= 0; --i) {
    // 1234 becomes 1:12/34. The highest address is created first, and with equal packet bytes the
    // passes start from the exact reverse.
    add_node(store, console, "1:" + std::to_string(i / 100) + "/" + std::to_string(i % 100));
    store.nodes.current_record().packet_bytes = 1;
  }
  add_node(store, console, "local/unk");
  auto start = std::chrono::steady_clock::now();
  sort_network('N');
  auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(sorted.front()->address, "1:0/0");
  EXPECT_EQ(sorted.back()->address, "local/unk");
  // About 8 million exchanges; well under a tenth of a second in a normal
  // build, so the bound only catches passes that compare slowly.
  EXPECT_LT(elapsed, std::chrono::seconds(5));
}

TEST_F(NodeSortsTest, DupeKeys) {
  // N is folded text order, so 1:234/10 goes before 1:234/9, unlike in the network order. C puts
  // high counts first and breaks ties by address: with 2 dupes each, 1:234/10 goes before
  // local/unk, which was created earlier.
  const std::vector<Node> nodes = {
      {"local/unk", 0, 0, 0, 2}, {"1:234/9", 0, 0, 0, 5}, {"1:234/10", 0, 0, 0, 2},
      {"2:1/1", 0, 0, 0, 5}, {"LOCAL/A", 0, 0, 0, 1},
  };
  struct Case {
    char key;
    Order expected;
  } cases[] = {
      {'N', {"1:234/10", "1:234/9", "2:1/1", "LOCAL/A", "local/unk"}},
      {'C', {"1:234/9", "2:1/1", "1:234/10", "local/unk", "LOCAL/A"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    store = StatsStore();
    fill(nodes);
    sort_dupes(c.key);
    EXPECT_EQ(order(), c.expected);
  }
}
