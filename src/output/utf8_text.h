// Tags and addresses come from logs as bytes; the structured outputs are
// UTF-8. Valid UTF-8 passes unchanged; every byte that does not belong to a
// valid sequence becomes U+FFFD, the replacement character.
#pragma once

#include <string>
#include <string_view>

std::string valid_utf8(std::string_view bytes);
