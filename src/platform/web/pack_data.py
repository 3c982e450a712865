#!/usr/bin/env python3
"""Packs the browser's data folder into one file, the download the page fetches before the game
starts: "AQDATA1\n", then one line per file ("<bytes> <name>\n", the name relative to the folder,
with "/" between folders), an empty line, then the files' bytes in the same order.

usage: pack_data.py FOLDER OUT
"""
import os
import sys


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    folder, out = sys.argv[1], sys.argv[2]
    names = []
    for root, dirs, files in os.walk(folder):
        dirs.sort()
        for f in sorted(files):
            name = os.path.relpath(os.path.join(root, f), folder).replace(os.sep, "/")
            if any(c in name for c in "\n\r") or name.startswith(" "):
                sys.exit(f"pack_data.py: {name!r}: a name the package cannot hold")
            names.append(name)
    blobs = []
    for name in names:
        with open(os.path.join(folder, name), "rb") as f:
            blobs.append(f.read())
    index = "".join(f"{len(b)} {n}\n" for n, b in zip(names, blobs))
    tmp = out + ".tmp"
    with open(tmp, "wb") as f:
        f.write(b"AQDATA1\n" + index.encode("utf-8") + b"\n")
        for b in blobs:
            f.write(b)
    os.replace(tmp, out)


if __name__ == "__main__":
    main()
