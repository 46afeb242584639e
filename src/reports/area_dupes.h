// An address's duplicates by area, as the reports list them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "stats/stats_store.h"

// An area in which an address sent duplicates, and how many.
struct AreaDupes {
  std::string_view area;  // the area tag, held by the statistics store's tag pool
  uint32_t count = 0;  // duplicates from the address in it
};

// An address's areas with duplicates: a view of its list in the statistics
// store (which must outlive it; a busy year holds hundreds of thousands of
// entries, so they are not copied), or a list of its own.
class DupeAreaList {
 public:
  DupeAreaList() = default;
  DupeAreaList(std::initializer_list<AreaDupes> areas) : own_(areas) {}
  DupeAreaList(const StatsStore& stats, const std::vector<DupeEntry>& entries)
      : stats_(&stats), entries_(&entries) {}

  size_t size() const { return entries_ ? entries_->size() : own_.size(); }
  bool empty() const { return size() == 0; }
  AreaDupes operator[](size_t k) const {
    if (!entries_) return own_[k];
    const DupeEntry& entry = (*entries_)[k];
    return AreaDupes{dupe_tag(*stats_, entry), entry.count};
  }

  class iterator {
   public:
    iterator(const DupeAreaList& list, size_t k) : list_(&list), k_(k) {}
    AreaDupes operator*() const { return (*list_)[k_]; }
    iterator& operator++() {
      ++k_;
      return *this;
    }
    bool operator==(const iterator& other) const { return k_ == other.k_; }

   private:
    const DupeAreaList* list_;
    size_t k_;
  };
  iterator begin() const { return iterator(*this, 0); }
  iterator end() const { return iterator(*this, size()); }

 private:
  const StatsStore* stats_ = nullptr;
  const std::vector<DupeEntry>* entries_ = nullptr;
  std::vector<AreaDupes> own_;
};
