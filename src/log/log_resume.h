// Resuming a log where an earlier run stopped counting it, and recording
// where this run stopped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "base/console.h"
#include "log/log_line.h"
#include "log/log_position.h"
#include "platform/byte_source.h"
#include "platform/content_hash.h"
#include "stats/stats_store.h"

// Finds the earlier position that applies to the log open on `source` (fd,
// decompressed when `compressed`) of `size` bytes, by reading its first
// bytes. Afterwards the source stands at the applying position's counted
// bytes (or at the start when none applies) and `hash` holds the hash of
// the bytes before that point. Returns the position's index, or -1. A log
// that cannot be repositioned ends the run as one that cannot be opened
// (`shown` is its name on the console).
int skip_counted_prefix(Console& console, const std::string& shown,
                        std::span<const LogPosition> earlier,
                        ByteSource& source, bool compressed, int64_t size, char* block,
                        size_t block_size, ContentHash& hash);

// The line context a position recorded, restored before the rest of its log
// is read: the flags, then the day and the node, each when there was one.
// The day is read against the period as a run begin line would be; neither
// enters the tables before a line counts into it, so a resumed log adds
// nothing its own lines do not.
void restore_line_context(Console& console, LogFileState& state, const LogPosition& position);

// Where the reading of a log ended: `counted` bytes hashing to `hash`, with
// the line context and the current day and node of the tables.
LogPosition position_after_reading(const StatsStore& store, const LogFileState& state,
                                   std::string name, int64_t counted, uint64_t hash);

// Whether any of `newer` positions (written by another run meanwhile)
// covers bytes of the log at `path` beyond its first `from`: it does when it
// counted more than `from` bytes and they hash as the log's first bytes of
// that many do. A log that can no longer be read counts as covered. A log
// kept open as a copy (standard input) is read through `copy_fd` instead of
// its path; -1 for none.
bool log_counted_elsewhere(Console& console, const std::string& path, int copy_fd,
                           bool compressed, int64_t from, std::span<const LogPosition> newer);
