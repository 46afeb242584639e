#include "platform/content_hash.h"

void content_hash_reset(ContentHash& hash) { XXH3_64bits_reset(&hash.state); }

void content_hash_update(ContentHash& hash, const void* data, size_t size) {
  XXH3_64bits_update(&hash.state, data, size);
}

uint64_t content_hash_value(const ContentHash& hash) { return XXH3_64bits_digest(&hash.state); }

void content_hash_copy(ContentHash& to, const ContentHash& from) {
  XXH3_copyState(&to.state, &from.state);
}

uint64_t text_hash(std::string_view text) { return XXH3_64bits(text.data(), text.size()); }
