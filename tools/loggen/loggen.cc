// cairnlog_loggen: writes a processor log and a matching area list with
// realistic, seeded content, for timing the program on large inputs.
//
//   cairnlog_loggen [--seed=N] [--days=N] [--areas=N] [--addresses=N]
//                   [--size=BYTES] [--runs-per-day=N]
//                   [--log=PATH] [--areas-file=PATH]
//
// The log covers `days` consecutive days from 01-01-1994. Each run is a
// begin line, bundles, packets with their area lines and netmail, a totals
// line and an end line. Area and address traffic is skewed: a few areas and
// links carry most of it, the tail of the area list none at all. With
// --size the runs of each day are repeated until the file has reached that
// many bytes (spread evenly over the days, at least one run per day); without
// it every day gets --runs-per-day runs. A small share of lines is malformed
// the ways real logs are: truncated, mistyped, over-long. Lines end in CR LF.
// The same arguments always give the same bytes.
//
// Sizes accept a K, M or G suffix (powers of 1024).

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace {

constexpr int kMaxAreas = 4000;      // stays clear of the 4096-area table
constexpr int kMaxAddresses = 3000;  // stays clear of the 4096-address table
constexpr int kMaxDays = 365;
constexpr uint32_t kDayEnd = 86399;  // 23:59:59

struct Options {
  uint64_t seed = 1;
  int days = 30;
  int areas = 500;
  int addresses = 300;
  uint64_t size = 0;  // 0: runs_per_day runs each day
  int runs_per_day = 6;
  std::string log_path = "CAIRN.LOG";
  std::string areas_path = "AREAS.BBS";
};

// splitmix64: small, fast and the same on every platform, unlike the
// standard distributions.
struct Random {
  uint64_t state;

  uint64_t next() {
    uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  // Uniform in [0, n).
  uint32_t below(uint32_t n) {
    return static_cast<uint32_t>(((next() >> 32) * static_cast<uint64_t>(n)) >> 32);
  }
  // Uniform in [lo, hi].
  uint32_t between(uint32_t lo, uint32_t hi) { return lo + below(hi - lo + 1); }
  // True with probability 1 / n.
  bool one_in(uint32_t n) { return below(n) == 0; }
  double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
};

// Ranks 0..n-1 drawn with weight 1 / (rank + 1)^exponent.
struct Zipf {
  std::vector<double> cumulative;

  Zipf(int n, double exponent) : cumulative(static_cast<size_t>(n)) {
    double total = 0;
    for (int i = 0; i < n; ++i) {
      total += 1.0 / std::pow(i + 1.0, exponent);
      cumulative[static_cast<size_t>(i)] = total;
    }
    for (double& c : cumulative) c /= total;
  }
  int draw(Random& random) const {
    auto it = std::upper_bound(cumulative.begin(), cumulative.end(), random.unit());
    if (it == cumulative.end()) --it;
    return static_cast<int>(it - cumulative.begin());
  }
};

struct Area {
  std::string tag;
  std::vector<int> links;  // indexes into the address list
};

struct World {
  std::vector<std::string> addresses;  // [0] is the system itself
  std::vector<Area> areas;
  int active_areas = 0;  // areas beyond this rank never see traffic
};

// Output with a large buffer and hand-made number formatting: the generator
// must write a gigabyte in seconds.
struct Out {
  FILE* file = nullptr;
  std::string buffer;
  uint64_t written = 0;

  void text(std::string_view s) { buffer.append(s); }
  void ch(char c) { buffer.push_back(c); }
  void num(uint64_t n) {
    char digits[24];
    auto result = std::to_chars(digits, digits + sizeof digits, n);
    buffer.append(digits, result.ptr);
  }
  void two(uint32_t n) {
    ch(static_cast<char>('0' + n / 10 % 10));
    ch(static_cast<char>('0' + n % 10));
  }
  void hex8(uint32_t n) {
    static const char kHex[] = "0123456789abcdef";
    for (int shift = 28; shift >= 0; shift -= 4) ch(kHex[(n >> shift) & 15]);
  }
  void end_line() {
    buffer.append("\r\n");
    if (buffer.size() >= (1u << 20)) flush();
  }
  void flush() {
    if (!buffer.empty() && std::fwrite(buffer.data(), 1, buffer.size(), file) != buffer.size()) {
      std::perror("cairnlog_loggen: write");
      std::exit(1);
    }
    written += buffer.size();
    buffer.clear();
  }
  uint64_t size() const { return written + buffer.size(); }
};

[[noreturn]] void usage(const char* message) {
  std::fprintf(stderr,
               "cairnlog_loggen: %s\n"
               "usage: cairnlog_loggen [--seed=N] [--days=1..%d] [--areas=1..%d]\n"
               "         [--addresses=2..%d] [--size=BYTES[K|M|G]] [--runs-per-day=N]\n"
               "         [--log=PATH] [--areas-file=PATH]\n",
               message, kMaxDays, kMaxAreas, kMaxAddresses);
  std::exit(2);
}

uint64_t parse_number(std::string_view text, bool allow_suffix) {
  uint64_t value = 0;
  auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec != std::errc() || result.ptr == text.data()) usage("bad number");
  std::string_view rest(result.ptr, static_cast<size_t>(text.data() + text.size() - result.ptr));
  if (rest.empty()) return value;
  if (allow_suffix && rest.size() == 1) {
    switch (rest[0]) {
      case 'k': case 'K': return value << 10;
      case 'm': case 'M': return value << 20;
      case 'g': case 'G': return value << 30;
    }
  }
  usage("bad number");
}

Options parse_options(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    size_t eq = arg.find('=');
    if (arg.substr(0, 2) != "--" || eq == std::string_view::npos) usage("bad argument");
    std::string_view name = arg.substr(2, eq - 2), value = arg.substr(eq + 1);
    if (name == "seed") o.seed = parse_number(value, false);
    else if (name == "days") o.days = static_cast<int>(parse_number(value, false));
    else if (name == "areas") o.areas = static_cast<int>(parse_number(value, false));
    else if (name == "addresses") o.addresses = static_cast<int>(parse_number(value, false));
    else if (name == "size") o.size = parse_number(value, true);
    else if (name == "runs-per-day") o.runs_per_day = static_cast<int>(parse_number(value, false));
    else if (name == "log") o.log_path = value;
    else if (name == "areas-file") o.areas_path = value;
    else usage("unknown option");
  }
  if (o.days < 1 || o.days > kMaxDays) usage("--days out of range");
  if (o.areas < 1 || o.areas > kMaxAreas) usage("--areas out of range");
  if (o.addresses < 2 || o.addresses > kMaxAddresses) usage("--addresses out of range");
  if (o.runs_per_day < 1) usage("--runs-per-day out of range");
  return o;
}

std::string make_address(Random& random) {
  static const uint32_t kZones[] = {1, 1, 1, 1, 2, 2, 2, 3, 4, 6};
  std::string a = std::to_string(kZones[random.below(10)]) + ":" +
                  std::to_string(random.between(100, 999)) + "/" +
                  std::to_string(random.below(8) == 0 ? 0 : random.between(1, 999));
  if (random.one_in(40)) a += "." + std::to_string(random.between(1, 20));  // a point
  return a;
}

std::string make_tag(Random& random) {
  static const char* const kHeads[] = {
      "SYSOP", "TECH", "LOCAL", "NET", "DOS", "OS2", "UNIX", "C_ECHO", "PASCAL", "HAM",
      "GAMES", "ADS", "FOR_SALE", "MODEM", "BBS", "NEWS", "SCIENCE", "MUSIC", "MOVIES",
      "HUMOR", "POLITICS", "CHAT", "HOBBY", "AUTO", "PHOTO", "COOKING", "TRAVEL", "BOOKS",
      "WIN", "NETMAIL", "ZONE1", "REGION", "ECHO", "FILE", "ELIST", "SPORTS", "AVIATION"};
  static const char* const kTails[] = {
      "CHAT", "HELP", "TALK", "NEWS", "ADS", "ANNOUNCE", "TECH", "SUPPORT", "DEV", "ECHO",
      "LIST", "MISC", "GENERAL", "QUESTIONS", "REVIEWS", "SWAP", "INFO", "SOFTWARE", "HARDWARE"};
  std::string tag = kHeads[random.below(std::size(kHeads))];
  tag += random.one_in(2) ? "_" : ".";
  tag += kTails[random.below(std::size(kTails))];
  if (random.one_in(3)) tag += std::to_string(random.between(1, 999));
  return tag;
}

World make_world(const Options& o, Random& random) {
  World w;
  std::unordered_set<std::string> seen;
  while (static_cast<int>(w.addresses.size()) < o.addresses) {
    std::string a = make_address(random);
    if (seen.insert(a).second) w.addresses.push_back(a);
  }
  // Tags are unique once folded to upper case; they are generated upper case.
  seen.clear();
  while (static_cast<int>(w.areas.size()) < o.areas) {
    std::string tag = make_tag(random);
    if (!seen.insert(tag).second) continue;
    Area area;
    area.tag = tag;
    w.areas.push_back(area);
  }
  // Popular areas have more links; the links are drawn skewed too, so the
  // hubs appear in most lines.
  Zipf link_pick(o.addresses - 1, 0.8);
  for (size_t rank = 0; rank < w.areas.size(); ++rank) {
    int wanted = 1 + static_cast<int>(random.below(3)) +
                 static_cast<int>(24.0 / std::sqrt(static_cast<double>(rank) + 1.0));
    wanted = std::min(wanted, o.addresses - 1);
    std::vector<int>& links = w.areas[rank].links;
    for (int tries = 0; static_cast<int>(links.size()) < wanted && tries < 4 * wanted; ++tries) {
      int pick = 1 + link_pick.draw(random);
      if (std::find(links.begin(), links.end(), pick) == links.end()) links.push_back(pick);
    }
  }
  w.active_areas = std::max(1, o.areas - o.areas / 10);
  return w;
}

void write_areas_file(const Options& o, const World& w) {
  FILE* f = std::fopen(o.areas_path.c_str(), "wb");
  if (!f) {
    std::perror(o.areas_path.c_str());
    std::exit(1);
  }
  Out out{f, {}, 0};
  out.text("Benchmark BBS  ");
  out.text(w.addresses[0]);
  out.text("  (Sysop: A. Tester)");
  out.end_line();
  out.text("; area list, generated with seed ");
  out.num(o.seed);
  out.end_line();
  for (size_t i = 0; i < w.areas.size(); ++i) {
    if (i % 500 == 250) {
      out.text("-- group ");
      out.num(i / 500 + 1);
      out.end_line();
    }
    out.text("C:\\MSG\\A");
    out.num(i);
    out.text("   ");
    out.text(w.areas[i].tag);
    for (int link : w.areas[i].links) {
      out.ch(' ');
      out.text(w.addresses[static_cast<size_t>(link)]);
    }
    out.end_line();
  }
  out.flush();
  std::fclose(f);
}

struct Date {
  uint32_t year = 1994, month = 1, day = 1;
};

Date next_day(Date d) {
  static const uint32_t kLengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  uint32_t length = kLengths[d.month - 1];
  if (d.month == 2 && d.year % 4 == 0 && (d.year % 100 != 0 || d.year % 400 == 0)) length = 29;
  if (++d.day > length) {
    d.day = 1;
    if (++d.month > 12) {
      d.month = 1;
      ++d.year;
    }
  }
  return d;
}

void put_date_time(Out& out, const Date& d, uint32_t t) {
  out.two(d.month);
  out.ch('-');
  out.two(d.day);
  out.ch('-');
  out.num(d.year);
  out.ch(' ');
  out.two(t / 3600);
  out.ch(':');
  out.two(t / 60 % 60);
  out.ch(':');
  out.two(t % 60);
}

void put_area_line(Out& out, std::string_view tag, uint32_t in, uint32_t sent, uint32_t dupes) {
  out.text("+ EchoMail: ");
  out.text(tag);
  out.ch(' ');
  for (size_t i = tag.size(); i < 17; ++i) out.ch('.');
  if (tag.size() < 17) out.ch(' ');
  out.num(in);
  out.text(" (Sent=");
  out.num(sent);
  out.text(") (Dupes=");
  out.num(dupes);
  out.ch(')');
  out.end_line();
}

// One line of the kinds real logs get wrong now and then.
void put_malformed_line(Out& out, Random& random, const World& w) {
  const std::string& tag = w.areas[random.below(static_cast<uint32_t>(w.active_areas))].tag;
  switch (random.below(11)) {
    case 0:  // mistyped keyword: counts nothing
      out.text("+ echo: ");
      out.text(tag);
      out.text(" 5");
      break;
    case 1:  // tag without a number
      out.text("+ EchoMail: ");
      out.text(tag);
      out.text(" .......");
      break;
    case 2:  // not a number after the tag: the area, with nothing counted
      out.text("+ EchoMail: ");
      out.text(tag);
      out.text(" ....... n/a");
      break;
    case 3:  // packet size missing
      out.text("@ Tossing ");
      out.hex8(static_cast<uint32_t>(random.next()));
      out.text(".PKT S=b D=");
      out.text(w.addresses[0]);
      break;
    case 4:  // line cut off while being written
      out.text("@ Toss");
      break;
    case 5:
      out.text("! Bad packet password from ");
      out.text(w.addresses[random.below(static_cast<uint32_t>(w.addresses.size()))]);
      break;
    case 6:
      out.text("b lower case is no run begin");
      break;
    case 7:
      break;  // an empty line
    case 8:  // words split by tabs
      out.text("+\tEchoMail:\t");
      out.text(tag);
      out.text("\t1\t(Sent=0)\t(Dupes=0)");
      break;
    case 9:  // a line longer than the reader's buffer
      out.text("! ");
      for (int i = 0; i < 3000; ++i) out.ch(static_cast<char>('a' + i % 26));
      break;
    default:
      out.text("- Purging netmail older than 30 days");
      break;
  }
  out.end_line();
}

struct RunTotals {
  uint64_t in = 0, sent = 0, dupes = 0;
};

// Writes one run beginning at `begin` seconds after midnight; returns the
// time its end line carries.
uint32_t put_run(Out& out, Random& random, const World& w, const Zipf& area_pick,
                 const Zipf& node_pick, const Date& date, uint32_t begin) {
  // 0: toss and scan, 1: toss only, 2: scan only.
  uint32_t kind = random.below(10) < 5 ? 0 : random.below(5) < 3 ? 1 : 2;
  bool toss = kind != 2, scan = kind != 1;
  static const char* const kBeginText[] = {" CAIRN begin, TOSS/SCAN", " CAIRN begin, TOSS",
                                           " CAIRN begin, SCAN"};
  out.text("B ");
  put_date_time(out, date, begin);
  out.text(kBeginText[kind]);
  out.end_line();

  RunTotals totals;
  uint32_t busy = random.between(1, 6);  // seconds the run takes
  if (scan) {
    // Messages written on this system and sent on to the links; the scan
    // comes first, so no packet origin is known yet.
    uint32_t local = random.below(4);
    for (uint32_t i = 0; i < local; ++i) {
      int area = area_pick.draw(random);
      size_t links = w.areas[static_cast<size_t>(area)].links.size();
      uint32_t sent = random.between(1, 3) * static_cast<uint32_t>(links ? links : 1);
      put_area_line(out, w.areas[static_cast<size_t>(area)].tag, 0, sent, 0);
      totals.sent += sent;
    }
    if (totals.sent == 0) {  // a scan that found nothing still says so
      int area = area_pick.draw(random);
      put_area_line(out, w.areas[static_cast<size_t>(area)].tag, 0, 1, 0);
      totals.sent += 1;
    }
    busy += random.below(4);
  }
  if (toss) {
    uint32_t bundles = random.below(3);
    for (uint32_t b = 0; b < bundles; ++b) {
      static const char* const kDays[] = {"mo", "tu", "we", "th", "fr", "sa", "su"};
      out.text("& Unpacking ");
      out.hex8(static_cast<uint32_t>(random.next()));
      out.ch('.');
      out.text(kDays[random.below(7)]);
      out.num(random.below(10));
      out.text("; ");
      out.num(random.between(800, 250000));
      out.ch('b');
      out.end_line();
    }
    uint32_t packets = random.between(1, 8);
    for (uint32_t p = 0; p < packets; ++p) {
      int origin = 1 + node_pick.draw(random);
      uint32_t lines = 1 + random.below(12);
      uint32_t size = 60;
      // Packet sizes follow from the messages they carry; decide those first.
      struct Line {
        int area;
        uint32_t in, sent, dupes;
      } planned[12];
      for (uint32_t i = 0; i < lines; ++i) {
        Line& l = planned[i];
        l.area = area_pick.draw(random);
        l.in = random.one_in(4) ? random.between(5, 60) : random.between(1, 6);
        size_t links = w.areas[static_cast<size_t>(l.area)].links.size();
        l.sent = scan ? l.in * static_cast<uint32_t>(links > 1 ? links - 1 : 0) : 0;
        l.dupes = random.one_in(12) ? random.between(1, l.in + 2) : 0;
        size += (l.in + l.dupes) * random.between(300, 2500);
      }
      out.text("@ Tossing ");
      out.hex8(static_cast<uint32_t>(random.next()));
      out.text(".PKT S=");
      out.num(size);
      out.text("b D=");
      // Most packets are addressed to the system itself, some pass through.
      out.text(random.one_in(15) ? w.addresses[static_cast<size_t>(1 + node_pick.draw(random))]
                                 : w.addresses[0]);
      out.text(" O=");
      out.text(w.addresses[static_cast<size_t>(origin)]);
      out.end_line();
      for (uint32_t i = 0; i < lines; ++i) {
        const Line& l = planned[i];
        std::string_view tag = w.areas[static_cast<size_t>(l.area)].tag;
        if (random.one_in(200)) {  // the short form some versions write
          out.text("+ Echo ");
          out.text(tag);
          out.text(" # ");
          out.num(l.in);
          out.end_line();
          totals.in += l.in;
          continue;
        }
        if (random.one_in(150)) {  // tags as the uplink spelled them
          std::string lower(tag);
          for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
          put_area_line(out, lower, l.in, l.sent, l.dupes);
        } else {
          put_area_line(out, tag, l.in, l.sent, l.dupes);
        }
        totals.in += l.in;
        totals.sent += l.sent;
        totals.dupes += l.dupes;
      }
      if (random.one_in(10)) {
        out.text(random.one_in(2) ? "# Mail addressed to Sysop. " : "# Netmail for point 1. ");
        out.num(random.between(1, 4));
        out.end_line();
      }
      if (random.one_in(25)) {
        out.text("% PACK: Sent ");
        out.text(w.addresses[static_cast<size_t>(origin)]);
        out.text(". ");
        out.num(random.between(1, 3));
        out.end_line();
      }
      busy += lines / 2 + random.below(3);
    }
  }
  if (random.one_in(300)) put_malformed_line(out, random, w);

  out.text("* Totals (EMail=");
  out.num(totals.in);
  out.text(") (Sent=");
  out.num(totals.sent);
  out.text(") (Dupes=");
  out.num(totals.dupes);
  out.ch(')');
  out.end_line();

  uint32_t end = std::min(begin + busy, kDayEnd);
  out.text("E ");
  put_date_time(out, date, end);
  if (random.one_in(500)) {
    out.text(" end");  // no run time: interrupted
  } else {
    // A stuck run now and then reports a time far beyond the day.
    uint32_t reported = random.one_in(20000) ? random.between(21000, 90000) : busy;
    out.text(" end (");
    out.num(reported);
    out.text(" sec)");
  }
  out.end_line();
  return end;
}

}  // namespace

int main(int argc, char** argv) {
  Options o = parse_options(argc, argv);
  Random random{o.seed};
  World w = make_world(o, random);
  write_areas_file(o, w);

  FILE* f = std::fopen(o.log_path.c_str(), "wb");
  if (!f) {
    std::perror(o.log_path.c_str());
    return 1;
  }
  Out out{f, {}, 0};
  out.buffer.reserve(2u << 20);
  Zipf area_pick(w.active_areas, 1.05);
  Zipf node_pick(o.addresses - 1, 1.0);

  Date date;
  for (int d = 0; d < o.days; ++d, date = next_day(date)) {
    uint64_t day_start = out.size();
    uint64_t day_goal = o.size / static_cast<uint64_t>(o.days);
    uint64_t until = o.size * static_cast<uint64_t>(d + 1) / static_cast<uint64_t>(o.days);
    uint32_t time = random.between(30, 600);
    for (int run = 0;; ++run) {
      if (o.size > 0 ? run > 0 && out.size() >= until : run >= o.runs_per_day) break;
      // Runs spread over the day by the share of the day's bytes written.
      uint32_t planned =
          o.size > 0 && day_goal > 0
              ? static_cast<uint32_t>(static_cast<double>(out.size() - day_start) /
                                      static_cast<double>(day_goal) * 86000.0)
              : static_cast<uint32_t>(86000ULL * static_cast<uint64_t>(run) /
                                      static_cast<uint64_t>(o.runs_per_day));
      uint32_t begin = std::min(std::max(planned + random.below(30), time), kDayEnd);
      time = put_run(out, random, w, area_pick, node_pick, date, begin) + 1;
    }
  }
  out.flush();
  if (std::fclose(f) != 0) {
    std::perror(o.log_path.c_str());
    return 1;
  }
  std::fprintf(stderr, "cairnlog_loggen: %llu bytes in %s, %d areas in %s\n",
               static_cast<unsigned long long>(out.written), o.log_path.c_str(), o.areas,
               o.areas_path.c_str());
  return 0;
}
