// Small matchers that read numbers and words from text the way the C
// library's formatted input reads them, without copying or allocating. A
// format such as " (%lu sec" is written as a short sequence of these calls.
#pragma once

#include <cstdint>
#include <string_view>

// White space wherever words are split: space, tab, line feed, vertical
// tab, form feed and carriage return. Bytes from 128 up never are.
inline bool is_white(unsigned char c) { return c == ' ' || (c >= 9 && c <= 13); }

inline char fold_upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// A position in a text being scanned.
struct ScanCursor {
  const char* p;
  const char* end;
};

inline ScanCursor scan_cursor(std::string_view text) {
  return ScanCursor{text.data(), text.data() + text.size()};
}

// A space in a format: skips any run of white space, including none.
void scan_space(ScanCursor& c);

// A literal character of a format; false (cursor unchanged) on a mismatch.
bool scan_char(ScanCursor& c, char literal);

// A literal text of a format, character by character; false on a mismatch.
bool scan_text(ScanCursor& c, std::string_view literal);

// "%lu" with a 32-bit unsigned long: skips white space, takes one optional
// sign and at least one digit; the value is taken modulo 2^32 (a minus sign
// negates it there). False when no digit follows.
bool scan_unsigned(ScanCursor& c, uint32_t& value);

// "%d" with a 16-bit int: as scan_unsigned, the value reduced modulo 65536
// to a signed 16-bit number.
bool scan_int16(ScanCursor& c, int16_t& value);

// "%s": skips white space and takes the run of characters up to the next
// white space. False at the end of the text.
bool scan_word(ScanCursor& c, std::string_view& word);

// A signed decimal number that never fails: leading white space, one
// optional sign, the digits up to the first other character, no digits
// giving 0; the result modulo 2^32. Stops the cursor after the digits.
uint32_t read_signed_decimal(ScanCursor& c);

// Reads "%d:%d/%d" into three 16-bit numbers; returns how many were read
// (numbers not read are 0).
int scan_address_numbers(std::string_view text, int16_t& zone, int16_t& net, int16_t& node);
