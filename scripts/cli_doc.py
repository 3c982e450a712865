#!/usr/bin/env python3
"""Fills the option blocks of docs/cli.md from the programs' own --help texts, so the two can
never disagree.

  python3 scripts/cli_doc.py [--check] [--aquaturn PROGRAM] [--desktop PROGRAM] [DOC]

A block is the lines between a marker line `<!-- usage of: aquaturn run -->` and the next
`<!-- end of usage -->`; it is rewritten as the output of `aquaturn run --help` in a text fence.
The first word names the program: `aquaturn` (default build/release/aquaturn) or
`aquaturn_desktop` (default build/release/aquaturn_desktop; its blocks are left as they are
when that program was not built, as where SDL2 is missing). With --check nothing is written:
the exit status is 1, with the blocks named, when the doc differs from the usage texts.
"""
import argparse
import os
import subprocess
import sys

BEGIN = "<!-- usage of: "
END = "<!-- end of usage -->"


def usage_text(program, args):
    done = subprocess.run([program] + args + ["--help"], capture_output=True, text=True,
                          timeout=60)
    if done.returncode != 0:
        raise RuntimeError(f"{program} {' '.join(args)} --help exited with {done.returncode}")
    return done.stdout


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--aquaturn", default="build/release/aquaturn")
    parser.add_argument("--desktop", default="build/release/aquaturn_desktop")
    parser.add_argument("doc", nargs="?", default="docs/cli.md")
    options = parser.parse_args()
    programs = {"aquaturn": options.aquaturn, "aquaturn_desktop": options.desktop}

    with open(options.doc, encoding="utf-8") as f:
        lines = f.read().split("\n")
    out, stale, i = [], [], 0
    while i < len(lines):
        line = lines[i]
        out.append(line)
        i += 1
        if not line.startswith(BEGIN):
            continue
        command = line[len(BEGIN):].removesuffix("-->").split()
        start = i
        while i < len(lines) and lines[i] != END:
            i += 1
        if i == len(lines):
            sys.exit(f"{options.doc}:{start}: `{line}` has no `{END}` after it")
        old = lines[start:i]
        program = programs.get(command[0]) if command else None
        if program is None:
            sys.exit(f"{options.doc}:{start}: `{line}` names no program this script knows")
        if command[0] == "aquaturn_desktop" and not os.path.exists(program):
            print(f"cli_doc: {program} not built; its block is left as it is")
            out.extend(old)
            continue
        new = ["```text"] + usage_text(program, command[1:]).rstrip("\n").split("\n") + ["```"]
        if new != old:
            stale.append(" ".join(command))
        out.extend(new)

    if options.check:
        if stale:
            print(f"cli_doc: {options.doc} differs from the usage of: {', '.join(stale)}\n"
                  f"  (run: python3 scripts/cli_doc.py)")
            return 1
        print(f"cli_doc: {options.doc} agrees with the programs' usage texts")
        return 0
    if stale:
        with open(options.doc, "w", encoding="utf-8") as f:
            f.write("\n".join(out))
        print(f"cli_doc: rewrote the usage of: {', '.join(stale)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
