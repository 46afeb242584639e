// The history record of a log position (kind 9):
//   9,<name>,<counted>,<hash>,<origin_known>,<run_kind>,<day key>,<node address>[,<hour>]
// with the hash as 16 lower-case hex digits, and the hour of the run the
// log stopped in (0 to 23, empty when not known) where the history keeps
// the hours of the day; a record without it leaves the hour not known. In the three text fields every
// ',', '%', control byte and DEL is written as '%' and two upper-case hex
// digits, so a field never holds a comma.
#pragma once

#include <string>
#include <string_view>

#include "log/log_position.h"

// Appends the record with its line feed; the hour field `with_hour`.
void put_position_record(std::string& out, const LogPosition& position, bool with_hour);

// Reads a record (a line without its line end); false when it is not a
// well-formed position record.
bool parse_position_record(std::string_view line, LogPosition& position);
