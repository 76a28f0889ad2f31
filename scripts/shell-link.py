#!/usr/bin/env python3
"""Prints what a Windows shortcut (.lnk) starts, one line each: the target, the working folder
and the arguments (empty lines for those it does not hold). scripts/test-installer reads the
installer's Start-menu entries with it, as Windows reads them: the target from the link's
LinkInfo, the rest from its string data."""
import struct
import sys

HAS_ID_LIST, HAS_LINK_INFO, HAS_NAME, HAS_RELATIVE_PATH, HAS_WORKING_DIR, HAS_ARGUMENTS = (
    1, 2, 4, 8, 16, 32)
IS_UNICODE = 128


def c_string(data, at, wide):
    if wide:
        end = at
        while data[end:end + 2] != b"\0\0":
            end += 2
        return data[at:end].decode("utf-16-le")
    end = data.index(b"\0", at)
    return data[at:end].decode("mbcs" if sys.platform == "win32" else "latin-1")


def read(path):
    data = open(path, "rb").read()
    if len(data) < 0x4C or struct.unpack_from("<I", data, 0)[0] != 0x4C:
        raise SystemExit(f"{path}: not a Windows shortcut")
    flags = struct.unpack_from("<I", data, 0x14)[0]
    at = 0x4C
    if flags & HAS_ID_LIST:
        at += 2 + struct.unpack_from("<H", data, at)[0]
    target = ""
    if flags & HAS_LINK_INFO:
        size, header, info_flags, _volume, base, _network, _suffix = struct.unpack_from("<7I", data, at)
        if info_flags & 1:  # a local path
            if header >= 0x24:
                target = c_string(data, at + struct.unpack_from("<I", data, at + 0x1C)[0], True)
            else:
                target = c_string(data, at + base, False)
        at += size
    strings = {}
    wide = bool(flags & IS_UNICODE)
    for flag in (HAS_NAME, HAS_RELATIVE_PATH, HAS_WORKING_DIR, HAS_ARGUMENTS):
        if flags & flag:
            count = struct.unpack_from("<H", data, at)[0]
            at += 2
            width = 2 if wide else 1
            raw = data[at:at + count * width]
            # Wine counts the closing NUL in the length; Windows does not.
            strings[flag] = (raw.decode("utf-16-le") if wide else raw.decode("latin-1")).rstrip("\0")
            at += count * width
    return target, strings.get(HAS_WORKING_DIR, ""), strings.get(HAS_ARGUMENTS, "")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        raise SystemExit("usage: shell-link.py LINK.lnk")
    for line in read(sys.argv[1]):
        print(line)
