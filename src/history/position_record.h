// The history record of a log position (kind 9):
//   9,<name>,<counted>,<hash>,<origin_known>,<run_kind>,<day key>,<node address>
// with the hash as 16 lower-case hex digits. In the three text fields every
// ',', '%', control byte and DEL is written as '%' and two upper-case hex
// digits, so a field never holds a comma.
#pragma once

#include <string>
#include <string_view>

#include "log/log_position.h"

// Appends the record with its line feed.
void put_position_record(std::string& out, const LogPosition& position);

// Reads a record (a line without its line end); false when it is not a
// well-formed position record.
bool parse_position_record(std::string_view line, LogPosition& position);
