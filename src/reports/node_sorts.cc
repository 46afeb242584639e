#include "reports/node_sorts.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "stats/text_compare.h"
#include "stats/text_scan.h"

// Every order here is defined as repeated passes of neighbour exchanges that
// never exchange equal keys. Where the comparison is a proper ordering, a
// stable sort ends in the same sequence, so only the address order, which
// mixes numeric and text comparisons, runs the passes themselves.

static void stable_sort_descending(NodeOrder& nodes, uint32_t NodeStats::*field) {
  std::stable_sort(nodes.begin(), nodes.end(), [field](const NodeStats* a, const NodeStats* b) {
    return a->*field > b->*field;
  });
}

// An address read once before the passes, small so that an exchange is
// cheap: its three numbers packed so that unsigned order is the order by
// zone, net and node, with a bit above them when they could not all be read,
// and where its text, folded to upper case, stands in the text pool.
struct AddressKey {
  uint64_t numbers = 0;
  uint32_t text_offset = 0;
  uint16_t text_length = 0;
  uint16_t entry = 0;  // position in the table before the sort
};

constexpr uint64_t kNotNumeric = uint64_t{1} << 48;

static uint64_t biased(int16_t value) {
  return static_cast<uint64_t>(static_cast<int32_t>(value) + 32768);
}

// Whether a neighbour pair is exchanged: by numbers when both addresses read
// as three numbers, else by text.
static bool address_after(const AddressKey& earlier, const AddressKey& later, const char* pool) {
  if (((earlier.numbers | later.numbers) & kNotNumeric) == 0) return earlier.numbers > later.numbers;
  // char_traits<char> compares as unsigned char.
  return std::string_view(pool + earlier.text_offset, earlier.text_length) >
         std::string_view(pool + later.text_offset, later.text_length);
}

// Passes from the front until one exchanges nothing. A pass skips only
// comparisons it would repeat: every pair behind the previous pass's last
// exchange was compared then and left alone, and stays the same pair
// unless an exchange just moved a new entry into its front place.
static void exchange_passes(std::vector<AddressKey>& keys, const char* text) {
  size_t n = keys.size();
  size_t last_exchange = n - 2;
  bool exchanged = true;
  while (exchanged) {
    exchanged = false;
    size_t bound = last_exchange;
    bool moved_in = false;
    for (size_t i = 0; i + 1 < n; ++i) {
      if (i > bound && !moved_in) break;
      moved_in = address_after(keys[i], keys[i + 1], text);
      if (moved_in) {
        std::swap(keys[i], keys[i + 1]);
        exchanged = true;
        last_exchange = i;
      }
    }
  }
}

static void sort_by_address(NodeOrder& nodes) {
  size_t n = nodes.size();
  if (n < 2) return;
  // Addresses longer than a key can say are compared by their first 65535
  // characters; no address of a log comes near that.
  std::string pool;
  std::vector<AddressKey> keys(n);
  for (size_t i = 0; i < n; ++i) {
    std::string_view address = nodes[i]->address;
    if (address.size() > UINT16_MAX) address = address.substr(0, UINT16_MAX);
    AddressKey& key = keys[i];
    key.text_offset = static_cast<uint32_t>(pool.size());
    key.text_length = static_cast<uint16_t>(address.size());
    key.entry = static_cast<uint16_t>(i);
    for (char c : address) pool.push_back(fold_upper(c));
    int16_t zone, net, node;
    bool numeric = scan_address_numbers(address, zone, net, node) == 3;
    key.numbers = biased(zone) << 32 | biased(net) << 16 | biased(node);
    if (!numeric) key.numbers |= kNotNumeric;
  }

  // When every address reads as numbers, or none does, the comparison is a
  // proper ordering and a stable sort gives the passes' result.
  bool any_numeric = false, any_text = false;
  for (const AddressKey& key : keys) {
    bool text_key = (key.numbers & kNotNumeric) != 0;
    any_text |= text_key;
    any_numeric |= !text_key;
  }
  const char* text = pool.data();
  if (!any_numeric || !any_text) {
    std::stable_sort(keys.begin(), keys.end(), [text](const AddressKey& a, const AddressKey& b) {
      return address_after(b, a, text);
    });
  } else {
    exchange_passes(keys, text);
  }

  NodeOrder sorted(n);
  for (size_t i = 0; i < n; ++i) sorted[i] = nodes[keys[i].entry];
  nodes = std::move(sorted);
}

void sort_nodes_for_network(NodeOrder& nodes, char key) {
  uint32_t NodeStats::*second = nullptr;
  switch (key) {
    case 'P': case 'N': break;
    case 'D': second = &NodeStats::echo_dupes; break;
    case 'I': second = &NodeStats::echo_in; break;
    case 'O': second = &NodeStats::echo_sent; break;
    default: return;  // '0': the order of creation
  }
  stable_sort_descending(nodes, &NodeStats::packet_bytes);
  if (second) stable_sort_descending(nodes, second);
  if (key == 'N') sort_by_address(nodes);
}

void sort_nodes_for_dupes(NodeOrder& nodes, char key) {
  std::stable_sort(nodes.begin(), nodes.end(), [](const NodeStats* a, const NodeStats* b) {
    return fold_compare(a->address, b->address) < 0;
  });
  if (key == 'C') stable_sort_descending(nodes, &NodeStats::echo_dupes);
}
