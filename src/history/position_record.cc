/*
 * Turns a log position into one comma-separated line starting with 9, and such a line back into a
 * position. Text fields are escaped on writing, so the parser can split at every comma first and
 * undo the escapes field by field afterwards. The parser fills the caller's position as it goes,
 * so after a false return it may be partly overwritten.
 */
#include "history/position_record.h"

#include <charconv>

static constexpr char kHexUpper[] = "0123456789ABCDEF";

// Puts the separating comma itself, so callers add none before a text. The percent sign is escaped
// too, or a literal one would be read back as an escape: "a,b%" goes out as ",a%2Cb%25".
static void put_text(std::string& out, std::string_view text) {
  out.push_back(',');
  for (char c : text) {
    unsigned char u = static_cast<unsigned char>(c);
    if (c == ',' || c == '%' || u < 32 || u == 127) {
      out.push_back('%');
      out.push_back(kHexUpper[u >> 4]);
      out.push_back(kHexUpper[u & 15]);
    } else {
      out.push_back(c);
    }
  }
}

void put_position_record(std::string& out, const LogPosition& position, bool with_hour) {
  out += "9";
  put_text(out, position.name);
  char number[24];
  auto end = std::to_chars(number, number + sizeof number, position.counted).ptr;
  out.push_back(',');
  out.append(number, end);
  char hash[17];
  // Highest four bits first (shift 60 down to 0), leading zeros kept, since the parser takes
  // exactly 16 digits.
  for (int i = 0; i < 16; ++i) hash[i] = "0123456789abcdef"[(position.hash >> (60 - 4 * i)) & 15];
  out.push_back(',');
  out.append(hash, 16);
  out += position.context.origin_known ? ",1" : ",0";
  out.push_back(',');
  out.push_back(static_cast<char>('0' + position.context.run_kind));
  put_text(out, position.day_key);
  put_text(out, position.node_address);
  if (with_hour) {
    out.push_back(',');
    // An unknown hour leaves the ninth field empty, which reads back as kNoHour.
    if (position.hour < kNoHour) out += std::to_string(position.hour);
  }
  out.push_back('\n');
}

static int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

static bool take_text(std::string_view field, std::string& text) {
  text.clear();
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '%') {
      text.push_back(field[i]);
      continue;
    }
    // Both digits must lie inside the field: "%2C" passes with 2 < 3, "%2" fails with 2 >= 2.
    if (i + 2 >= field.size()) return false;
    int high = hex_value(field[i + 1]);
    int low = hex_value(field[i + 2]);
    if (high < 0 || low < 0) return false;
    text.push_back(static_cast<char>(high * 16 + low));
    i += 2;
  }
  return true;
}

static bool take_decimal(std::string_view field, int64_t& value) {
  if (field.empty()) return false;
  auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
  // The conversion stops at the first character that is no digit, so "12x" is refused by the end
  // check, and "-5" by the sign check.
  return error == std::errc() && end == field.data() + field.size() && value >= 0;
}

bool parse_position_record(std::string_view line, LogPosition& position) {
  std::string_view fields[9];
  size_t n = 0;
  for (;;) {
    size_t comma = line.find(',');
    // Nine fields are stored and another follows: refused before the array is overrun.
    if (n == 9) return false;
    fields[n++] = line.substr(0, comma);
    if (comma == std::string_view::npos) break;
    line.remove_prefix(comma + 1);
  }
  if (n < 8 || fields[0] != "9") return false;
  position.hour = kNoHour;
  if (n == 9 && !fields[8].empty()) {
    int64_t hour = 0;
    if (!take_decimal(fields[8], hour) || hour >= kNoHour || fields[8].size() > 2) return false;
    position.hour = static_cast<uint8_t>(hour);
  }
  if (!take_text(fields[1], position.name)) return false;
  if (!take_decimal(fields[2], position.counted)) return false;
  if (fields[3].size() != 16) return false;
  uint64_t hash = 0;
  for (char c : fields[3]) {
    int v = hex_value(c);
    if (v < 0) return false;
    hash = hash << 4 | static_cast<uint64_t>(v);
  }
  position.hash = hash;
  if (fields[4] != "0" && fields[4] != "1") return false;
  position.context.origin_known = fields[4] == "1";
  if (fields[5].size() != 1 || fields[5][0] < '0' || fields[5][0] > '3') return false;
  position.context.run_kind = static_cast<int16_t>(fields[5][0] - '0');
  return take_text(fields[6], position.day_key) && take_text(fields[7], position.node_address);
}
