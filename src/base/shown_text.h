// Text from other systems (tags, addresses and day keys of logs, areas files
// and the history) as the console, the report file and the messages show it:
// a byte below 0x20, DEL (0x7f) and each byte of the UTF-8 encodings of
// U+0080 to U+009F (C2 80 to C2 9F) becomes '?', so no terminal or message
// reader meets a control character that came from outside. Every other byte
// of 0x80 and above is a letter of the network's 8-bit character sets and
// stays. One byte gives one byte, so every width and column stays as the
// text's length made it.
#pragma once

#include <string>
#include <string_view>

std::string shown_text(std::string_view text);
