// The hash by which a log's content is recognised: 64-bit XXH3 with seed 0,
// taken over a stream of bytes fed in any number of parts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#define XXH_STATIC_LINKING_ONLY
#include <xxhash.h>

struct ContentHash {
  XXH3_state_t state;
};

void content_hash_reset(ContentHash& hash);
void content_hash_update(ContentHash& hash, const void* data, size_t size);
// The hash of everything fed so far; more may be fed afterwards.
uint64_t content_hash_value(const ContentHash& hash);
void content_hash_copy(ContentHash& to, const ContentHash& from);

// The hash of one whole text.
uint64_t text_hash(std::string_view text);
