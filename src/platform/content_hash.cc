#include "platform/content_hash.h"

// Where the library has them, the entry points that choose the vector unit
// at run time stand in for the plain ones; the values are the same.
#ifdef CAIRNLOG_XXH3_DISPATCH
#include <xxh_x86dispatch.h>
#endif

void content_hash_reset(ContentHash& hash) { XXH3_64bits_reset(&hash.state); }

void content_hash_update(ContentHash& hash, const void* data, size_t size) {
  XXH3_64bits_update(&hash.state, data, size);
}

uint64_t content_hash_value(const ContentHash& hash) { return XXH3_64bits_digest(&hash.state); }

void content_hash_copy(ContentHash& to, const ContentHash& from) {
  XXH3_copyState(&to.state, &from.state);
}

uint64_t text_hash(std::string_view text) { return XXH3_64bits(text.data(), text.size()); }
