#!/usr/bin/env python3
"""Writes src/system/PinyinTable.cpp: one Mandarin syllable for every GB2312 hanzi.

The readings come from the Unihan database that Debian's unicode-data package
installs (/usr/share/unicode): kGB0 gives each hanzi's GB2312 zone-position
code, kMandarin its customary reading, and the dictionary fields (kHanyuPinlu,
kTGHZ2013, kXHC1983, kHanyuPinyin) its other readings.

Level 1 (zones 16 to 55) is sorted by reading in GB2312 itself, so a hanzi with
several readings stands where one of them puts it. The script picks, for the
whole level at once, the readings that keep the sequence in order and differ
least from the customary ones, and writes the level as ranges of codes with one
syllable each; a range never crosses the end of a zone. Level 2 (zones 56 to
87) is sorted by radical: every code is written by itself with its customary
reading.

Syllables are upper-case Latin letters without tone; u with diaeresis is V
(LV, NVE).

Usage: tools/pinyin/make_pinyin_table.py [--unihan DIR] [--out FILE]
The output is committed; the build does not run this script.
"""

import argparse
import bz2
import collections
import os
import re
import sys
import unicodedata

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))

LEVEL1_FIRST_ZONE, LEVEL1_LAST_ZONE = 16, 55
LEVEL2_FIRST_ZONE, LEVEL2_LAST_ZONE = 56, 87
MAX_SYLLABLE_LETTERS = 6

# Rows that the table must hold exactly: level-1 ranges and level-2 groups.
EXPECTED_RANGES = [
    (1601, 1602, "A"), (1603, 1615, "AI"), (1616, 1624, "AN"), (1625, 1627, "ANG"),
    (1628, 1636, "AO"), (1637, 1654, "BA"), (1655, 1662, "BAI"), (1663, 1677, "BAN"),
    (1788, 1794, "BING"), (1801, 1802, "BING"),
    (5540, 5554, "ZI"), (5555, 5561, "ZONG"), (5562, 5565, "ZOU"), (5566, 5573, "ZU"),
    (5574, 5575, "ZUAN"), (5576, 5579, "ZUI"), (5580, 5581, "ZUN"), (5582, 5589, "ZUO"),
]
EXPECTED_GROUPS = {
    "CHU": [5601, 5927, 6680, 6732, 7109, 7238, 7290, 7343, 8150, 8260, 8573, 8777],
    "GAI": [5604, 5875, 5982, 7414, 7464],
    "NIAN": [5605, 5994, 7393, 8004, 8651, 8683],
}


def read_unihan(path, fields):
    """{code point: {field: value}} for the given fields of one Unihan file."""
    table = collections.defaultdict(dict)
    with bz2.open(path, "rt", encoding="utf-8") as f:
        for line in f:
            if not line.startswith("U+"):
                continue
            cp, field, value = line.rstrip("\n").split("\t", 2)
            if field in fields:
                table[int(cp[2:], 16)][field] = value
    return table


def plain_syllable(reading):
    """'lǘ' -> 'LV', 'zhuàng' -> 'ZHUANG'."""
    s = unicodedata.normalize("NFD", reading).replace("u\u0308", "v").replace("U\u0308", "V")
    s = "".join(ch for ch in s if not unicodedata.combining(ch))
    return s.upper()


def readings_of(fields):
    """The hanzi's syllables, the customary one first, without repeats."""
    out = []

    def add(reading):
        syllable = plain_syllable(reading)
        if syllable and syllable not in out:
            out.append(syllable)

    for r in fields.get("kMandarin", "").split()[:1]:
        add(r)
    for r in fields.get("kHanyuPinlu", "").split():
        add(re.sub(r"\(.*\)", "", r))
    for name in ("kTGHZ2013", "kXHC1983", "kHanyuPinyin"):
        for entry in fields.get(name, "").split():
            for r in entry.split(":")[-1].split(","):
                add(r)
    return out


def gb_order(syllable):
    """Sort key of GB2312 level 1: u with diaeresis sorts as u, after plain u
    (LU, LV, LUAN, LVE, LUN)."""
    return (syllable.replace("V", "U"), syllable)


def level1_syllables(codes, candidates):
    """One syllable per code, in GB2312 order, with the fewest readings other
    than the customary one (a shortest path over the candidates)."""
    # best[s] = (cost, syllable chosen for the previous code)
    steps = []
    best = {s: (0 if i == 0 else 1, None) for i, s in enumerate(candidates[codes[0]])}
    steps.append(best)
    for code in codes[1:]:
        current = {}
        for i, s in enumerate(candidates[code]):
            penalty = 0 if i == 0 else 1
            choice = None
            for prev, (cost, _) in steps[-1].items():
                if gb_order(prev) > gb_order(s):
                    continue
                if choice is None or cost + penalty < choice[0]:
                    choice = (cost + penalty, prev)
            if choice is not None:
                current[s] = choice
        if not current:
            sys.exit("no reading of %d keeps level 1 in order: %s" % (code, candidates[code]))
        steps.append(current)
    syllable = min(steps[-1], key=lambda s: steps[-1][s][0])
    path = [syllable]
    for step in reversed(steps[1:]):
        syllable = step[syllable][1]
        path.append(syllable)
    path.reverse()
    return path


def ranges_of(codes, syllables):
    """[first, last, syllable] runs; a run ends at the end of a zone."""
    ranges = []
    for code, syllable in zip(codes, syllables):
        last = ranges[-1] if ranges else None
        if last and last[2] == syllable and last[1] + 1 == code:
            last[1] = code
        else:
            ranges.append([code, code, syllable])
    return ranges


def check(ranges, level2, level1_codes):
    problems = []
    range_set = {tuple(r) for r in ranges}
    for row in EXPECTED_RANGES:
        if row not in range_set:
            problems.append("level 1 lacks the range %d-%d %s" % row)
    groups = collections.defaultdict(list)
    for code, syllable in level2:
        groups[syllable].append(code)
    for syllable, codes in EXPECTED_GROUPS.items():
        if groups[syllable] != codes:
            problems.append("level 2 %s is %s, not %s" % (syllable, groups[syllable], codes))
    # Every syllable of level 1 in one run, across zone ends only.
    seen = {}
    for first, last, syllable in ranges:
        if syllable in seen and seen[syllable] != level1_codes.index(first) - 1:
            problems.append("level 1 %s is split at %d" % (syllable, first))
        seen[syllable] = level1_codes.index(last)
    for syllable in {r[2] for r in ranges} | {s for _, s in level2}:
        if not re.fullmatch("[A-Z]{1,%d}" % MAX_SYLLABLE_LETTERS, syllable):
            problems.append("bad syllable %r" % syllable)
    if problems:
        sys.exit("\n".join(problems))


def write_table(path, ranges, level2, syllable_count, source):
    lines = [
        "// The Mandarin reading of every GB2312 hanzi, keyed by its zone-position",
        "// code (zone * 100 + position). Written by tools/pinyin/make_pinyin_table.py",
        "// from the Unihan database (%s); run it again rather than edit." % source,
        "// %d level-1 ranges, %d level-2 codes, %d syllables."
        % (len(ranges), len(level2), syllable_count),
        '#include "system/PinyinTable.h"',
        "",
        "// Level 1 is sorted by reading: ranges in ascending order.",
        "const PinyinRange kPinyinLevel1[] = {",
    ]
    for first, last, syllable in ranges:
        lines.append('    {%d, %d, "%s"},' % (first, last, syllable))
    lines += [
        "};",
        "const size_t kPinyinLevel1Count = sizeof(kPinyinLevel1) / sizeof(kPinyinLevel1[0]);",
        "",
        "// Level 2 is sorted by radical: every code by itself, in ascending order.",
        "const PinyinCode kPinyinLevel2[] = {",
    ]
    per_line = 6
    for i in range(0, len(level2), per_line):
        row = " ".join('{%d, "%s"},' % entry for entry in level2[i:i + per_line])
        lines.append("    " + row)
    lines += [
        "};",
        "const size_t kPinyinLevel2Count = sizeof(kPinyinLevel2) / sizeof(kPinyinLevel2[0]);",
        "",
    ]
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--unihan", default="/usr/share/unicode",
                        help="folder of Unihan_*.txt.bz2 (Debian package unicode-data)")
    parser.add_argument("--out", default=os.path.join(ROOT, "src", "system", "PinyinTable.cpp"))
    args = parser.parse_args()

    mappings = read_unihan(os.path.join(args.unihan, "Unihan_OtherMappings.txt.bz2"), {"kGB0"})
    readings = read_unihan(os.path.join(args.unihan, "Unihan_Readings.txt.bz2"),
                           {"kMandarin", "kHanyuPinlu", "kTGHZ2013", "kXHC1983", "kHanyuPinyin"})
    hanzi = {int(f["kGB0"]): cp for cp, f in mappings.items()}
    candidates = {}
    for code, cp in hanzi.items():
        if LEVEL1_FIRST_ZONE <= code // 100 <= LEVEL2_LAST_ZONE:
            candidates[code] = readings_of(readings.get(cp, {}))
            if not candidates[code]:
                sys.exit("no reading for %d (U+%04X)" % (code, cp))

    level1 = sorted(c for c in candidates if c // 100 <= LEVEL1_LAST_ZONE)
    level2_codes = sorted(c for c in candidates if c // 100 >= LEVEL2_FIRST_ZONE)
    ranges = ranges_of(level1, level1_syllables(level1, candidates))
    level2 = [(code, candidates[code][0]) for code in level2_codes]
    check(ranges, level2, level1)

    syllables = {r[2] for r in ranges} | {s for _, s in level2}
    version = "unknown version"
    with bz2.open(os.path.join(args.unihan, "Unihan_Readings.txt.bz2"), "rt", encoding="utf-8") as f:
        for line in f:
            m = re.match(r"#\s*Unicode version:\s*([\d.]+)", line)
            if m:
                version = "Unicode " + m.group(1)
                break
    write_table(args.out, ranges, level2, len(syllables), version)
    print("%s: %d level-1 hanzi in %d ranges, %d level-2 codes, %d syllables"
          % (os.path.relpath(args.out, ROOT), len(level1), len(ranges), len(level2), len(syllables)))


if __name__ == "__main__":
    main()
