#!/usr/bin/env python3
"""Writes a history file as years of nightly runs would have left it.

usage: history_gen.py [--days N] [--areas N] [--nodes N] [--seed N]
                      [--start YYYY-MM-DD] OUT

Every night at 06:30 a run appended two blocks (its "1/2" and "2/2"): the
rest of the day before and the start of the day; the first night has the
start of the first day alone. Each block holds its day's record, the
addresses and the areas that had traffic in it (a few hundred of the
areas, the busy ones most days, the others now and then), and the night's
last block the position of its log. The figures of each record add up the
way a run's would: a day's inbound is its areas', an address's duplicate
pairs are its duplicates. Defaults: 1095 days (three years) from
1994-01-01, 2000 areas, 300 addresses, seed 1. The same arguments always
give the same bytes. A 30-year history is --days=10950.
"""
import argparse, datetime, random, sys


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--days', type=int, default=1095)
    parser.add_argument('--areas', type=int, default=2000)
    parser.add_argument('--nodes', type=int, default=300)
    parser.add_argument('--seed', type=int, default=1)
    parser.add_argument('--start', default='1994-01-01')
    parser.add_argument('out')
    o = parser.parse_args()
    r = random.Random(o.seed)
    start = datetime.date.fromisoformat(o.start)
    tags = ['AREA.%04d' % i for i in range(o.areas)]
    nodes = ['%d:%d/%d' % (1 + i % 4, 100 + i // 50, i % 50 + 1) for i in range(o.nodes)]
    # How busy each area is: a few carry most of the traffic.
    weights = [1.0 / (i + 1) ** 0.9 for i in range(o.areas)]
    busy = [min(1.0, 40 * w) for w in weights]  # the chance it has traffic in a part of a day

    def part(day):
        """The records of one part of a day, as a block's lines."""
        areas = [a for a in range(o.areas) if r.random() < busy[a]]
        by_node = {}
        area_lines = []
        echo_in = sent = dupes = 0
        for a in areas:
            n = 1 + int(r.paretovariate(1.5) * 3 * busy[a])
            s = n * r.randrange(3)
            d = r.randrange(1, 4) if r.randrange(12) == 0 else 0
            echo_in, sent, dupes = echo_in + n, sent + s, dupes + d
            area_lines.append('3,%s,%d,%d,%d,%d' % (tags[a], n, s, d, n))
            node = by_node.setdefault(r.randrange(o.nodes), [0, 0, 0, 0, 0, []])
            node[0] += n
            node[1] += s
            node[2] += d
            if d:
                node[5].append((tags[a], d))
        runs = 10 + r.randrange(30)
        packets = sum(1 + r.randrange(4) for _ in range(runs))
        packet_bytes = 0
        node_lines = ['2,%s,0,0,0,0,0,0,0,%d,0,0' % (nodes[0], 0)]
        for index in sorted(by_node):
            i, s, d, _, _, pairs = by_node[index]
            b = 1000 * (i + 1) + r.randrange(5000)
            packet_bytes += b
            line = '2,%s,%d,%d,%d,0,0,%d,%d,0,%d,0' % (nodes[index], i, s, d, b,
                                                      1 + r.randrange(3), r.randrange(2))
            node_lines.append(line + ''.join(',%s,%d' % pair for pair in pairs))
        node_lines[0] = '2,%s,0,0,0,0,0,0,0,%d,0,0' % (nodes[0], packet_bytes)
        seconds = [r.randrange(20, 300) for _ in range(runs)]
        day_line = '1,%s,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,0,0,%d' % (
            day.isoformat(), 20865, 86000, echo_in, sent, dupes, 30000 * runs, runs,
            packet_bytes, packets, sum(seconds), runs, r.randrange(5), r.randrange(3),
            sum(seconds))
        return [day_line] + node_lines + area_lines

    out = open(o.out, 'w', newline='\n')
    counted = 0
    for night in range(o.days + 1):
        parts = []
        if night > 0:
            parts.append(part(start + datetime.timedelta(days=night - 1)))
        if night < o.days:
            parts.append(part(start + datetime.timedelta(days=night)))
        counted += 180000 + r.randrange(20000)
        date = (start + datetime.timedelta(days=night)).isoformat()
        key = (start + datetime.timedelta(days=min(night, o.days - 1)))
        parts[-1].append('9,cairn.log,%d,%016x,0,0,%s,%s' % (
            counted, r.getrandbits(64), key.strftime('%m-%d-%Y'), nodes[0]))
        for k, lines in enumerate(parts, 1):
            place = ',%d/%d' % (k, len(parts)) if len(parts) > 1 else ''
            out.write('\n0,1,%s,CAIRNLog v1.0,%d%s\n' % (date, len(lines), place))
            out.write('\n'.join(lines))
            out.write('\n')
    out.close()


main()
