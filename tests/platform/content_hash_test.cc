#include "platform/content_hash.h"

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

namespace {

// Log-like text a little over 3 MiB, so that parts cross every internal
// block and stripe boundary of the hash.
std::string sample_text() {
  std::string text;
  for (size_t i = 0; text.size() < (3u << 20) + 12345; ++i)
    text += "1:2/3 AREA" + std::to_string(i * 7919 % 4099) + " ... 12 34 5\n";
  text.resize((3u << 20) + 12345);
  return text;
}

uint64_t fed_in_parts(const std::string& text, size_t part) {
  ContentHash hash;
  content_hash_reset(hash);
  for (size_t at = 0; at < text.size(); at += part)
    content_hash_update(hash, text.data() + at, std::min(part, text.size() - at));
  return content_hash_value(hash);
}

// The stored position records name logs by these values: they must never
// change, however the bytes are fed.
TEST(ContentHash, GivesTheStoredValuesWhateverTheParts) {
  std::string text = sample_text();
  constexpr uint64_t kWhole = 0xf741c138608c49abull;
  EXPECT_EQ(text_hash(text), kWhole);
  EXPECT_EQ(text_hash(std::string_view(text).substr(0, 100)), 0x1ded704afae38fecull);
  EXPECT_EQ(text_hash(""), 0x2d06800538d394c2ull);
  for (size_t part : {size_t{1} << 22, size_t{1} << 20, size_t{256} << 10, size_t{65541},
                      size_t{1023}, size_t{64}, size_t{7}})
    EXPECT_EQ(fed_in_parts(text, part), kWhole) << "parts of " << part;
}

TEST(ContentHash, ACopyGoesOnFromWhereItWasTaken) {
  std::string text = sample_text();
  ContentHash hash, copy;
  content_hash_reset(hash);
  content_hash_update(hash, text.data(), 1 << 20);
  content_hash_copy(copy, hash);
  EXPECT_EQ(content_hash_value(copy), text_hash(std::string_view(text).substr(0, 1 << 20)));
  content_hash_update(copy, text.data() + (1 << 20), text.size() - (1 << 20));
  EXPECT_EQ(content_hash_value(copy), text_hash(text));
}

}  // namespace
