#!/usr/bin/env python3
"""Writes the seed files of the whitelist reader's fuzzer into corpus/whitelist:
valid arpw.dat files of both versions, and one add block."""
import os
import struct

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "whitelist")


def text(s):
    """A string field: byte length, then UTF-16LE without terminator (None: absent)."""
    if s is None:
        return struct.pack('<I', 0)
    data = s.encode('utf-16-le')
    return struct.pack('<I', len(data)) + data


def entry(version, time, path, description):
    stamp = struct.pack('<I', time) if version == 1 else struct.pack('<q', time)
    return stamp + text(path) + text(description)


def whitelist(version, entries):
    return struct.pack('<I', version) + b''.join(entry(version, *e) for e in entries)


def add_block(time, path, description):
    p = (path + '\0').encode('utf-16-le')
    d = (description + '\0').encode('utf-16-le')
    return struct.pack('<III', time & 0xFFFFFFFF, len(p), len(d)) + p + d


SEEDS = {
    'v1_two_entries.dat': whitelist(1, [
        (1700000000, 'C:\\Program Files\\Tool\\tool.exe', 'A tool'),
        (4000000000, 'D:\\工具\\工具.exe', None),
    ]),
    'v2_three_entries.dat': whitelist(2, [
        (1700000000, 'C:\\Windows\\notepad.exe', '记事本'),
        (-1, None, 'no path'),
        (1, 'C:\\a.exe', ''),
    ]),
    'v2_empty.dat': whitelist(2, []),
    'v2_long_text.dat': whitelist(2, [(42, 'C:\\' + 'x' * 2000 + '.exe', 'd' * 300)]),
    'add_block.bin': add_block(1700000000, 'C:\\Windows\\notepad.exe', '记事本'),
}

if __name__ == '__main__':
    for name, data in SEEDS.items():
        with open(os.path.join(HERE, name), 'wb') as f:
            f.write(data)
