// Text for an HTML page: the bytes of tags, addresses and titles as they
// came from the log, made safe to stand in element content and in quoted
// attribute values.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Appends `text` with &, <, >, " and ' written as character references and
// every byte sequence that is not valid UTF-8 (a stray continuation byte,
// a cut, overlong or surrogate sequence, a code point above U+10FFFF) as
// one U+FFFD replacement character each. Control characters other than tab
// and the noncharacters are shown as U+FFFD too: HTML does not allow them.
void append_escaped(std::string& out, std::string_view text);
std::string html_escaped(std::string_view text);

// A count with thin groups of three digits ("1 234 567" with U+202F), as
// the page shows large figures.
void append_count(std::string& out, uint64_t value);
std::string count_text(uint64_t value);
