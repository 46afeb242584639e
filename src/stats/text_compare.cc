/*
 * Orders two texts by their first byte that differs after folding; when one text begins the other,
 * the shorter comes first.
 */
#include "stats/text_compare.h"

#include "stats/text_scan.h"

int fold_compare(std::string_view a, std::string_view b) {
  size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(fold_upper(a[i]));
    unsigned char y = static_cast<unsigned char>(fold_upper(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}
