#!/usr/bin/env python3
"""Writes the seed logs of the arplog fuzzer into corpus/arplog/.

Each seed is a small arp.log: version 2, then records of
time int64, kind, address, count, MAC, machine name, program
(strings as a uint32 byte length and UTF-16LE text)."""
import os
import struct

here = os.path.dirname(os.path.abspath(__file__))
out = os.path.join(here, "corpus", "arplog")


def text(s):
    if s is None:
        return struct.pack("<I", 0)
    raw = s.encode("utf-16-le")
    return struct.pack("<I", len(raw)) + raw


def record(time, kind, ip, count, mac, name, program):
    return (struct.pack("<qI", time, kind) + bytes(ip) + struct.pack("<I", count) + bytes(mac)
            + text(name) + text(program))


ip = [192, 168, 1, 7]
mac = [0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E]
head = struct.pack("<I", 2)
seeds = {
    "only_version": head,
    "version_1": struct.pack("<I", 1) + record(1700000000, 1, ip, 1, mac, "PC", "a.exe"),
    "three_repeats": head + b"".join(
        record(1700000000 + i, 1, ip, i + 1, mac, "PC-1", "evil.exe") for i in range(3)),
    "kinds_and_names": head
        + record(1700000000, 2, ip, 4, mac, None, "svc.exe")
        + record(1700000100, 3, [10, 0, 0, 1], 1, mac, "主机", None)
        + record(1700000200, 4, ip, 9, mac, "PC", "Svc.exe")
        + record(1700000300, 5, ip, 1, mac, "", ""),
    "time_zero": head + record(0, 1, ip, 5, mac, "PC", "x.exe")
        + record(1700000000, 1, ip, 2, mac, "PC", "x.exe"),
    "cut_last": (head + record(1700000000, 1, ip, 1, mac, "PC", "x.exe")
                 + record(1700000001, 2, ip, 1, mac, "PC", "y.exe"))[:-3],
    "long_name": head + record(1700000000, 1, ip, 1, mac, "N" * 2046, "p.exe"),
    "saturating": head + record(1, 1, ip, 0xFFFFFFFF, mac, None, None)
        + record(2, 1, ip, 5, mac, None, None),
}
os.makedirs(out, exist_ok=True)
for name, data in seeds.items():
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)
