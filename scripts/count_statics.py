#!/usr/bin/env python3
"""Counts the mutable state that lives in the process rather than in a game.

Counted, in src/ and tools/ (tests and benchmarks are not counted):
  - static data members that are not const or constexpr (declared in a class body);
  - function-local statics and thread_locals that are not const or constexpr.
Namespace-scope variables are listed apart, and so are the static `PerGame<T>` handles (a handle
never changes; its value lives in each game's context, see src/engine/context.h). A line is a declaration of a variable when it starts
with `static` or `thread_local` (after `inline`), and has no parameter list before its `=`, `{`
or `;`. Run from the repository root:  python3 scripts/count_statics.py [--list]
"""
import pathlib
import re
import sys

DECL = re.compile(r'^(\s*)(?:inline\s+)?(static|thread_local)\b(.*)$')
CONST = re.compile(r'\b(constexpr|const|constinit\s+const)\b')


def variable(rest):
    """True when `rest` (after `static`) declares a variable, not a function."""
    head = re.split(r'[={;]', rest, maxsplit=1)[0]
    while re.search(r'<[^<>]*>', head):
        head = re.sub(r'<[^<>]*>', '', head)
    if '(' in head:  # a function, or a variable initialised with parentheses (not used here)
        return False
    if CONST.search(head.split('<')[0] if '<' in head else head):
        return False
    return True


def main():
    listing = '--list' in sys.argv
    counts = {'members': [], 'locals': [], 'namespace': [], 'per_game': []}
    for root in ('src', 'tools'):
        for path in sorted(pathlib.Path(root).rglob('*')):
            if path.suffix not in ('.h', '.cpp'):
                continue
            depth = 0  # brace depth that is not a namespace
            kinds = []  # stack: 'ns', 'class' or 'code' for each open brace
            for n, line in enumerate(path.read_text(errors='replace').splitlines(), 1):
                code = re.sub(r'//.*', '', line)
                code = re.sub(r'"(\\.|[^"\\])*"', '""', code)
                m = DECL.match(code)
                if m and m.group(2) in ('static', 'thread_local') and 'static_assert' not in code \
                        and 'static_cast' not in code.split('=')[0]:
                    rest = m.group(3)
                    if m.group(2) == 'static':
                        rest = re.sub(r'^\s*(inline\s+)?(thread_local\s+)?', '', rest)
                    if re.match(r'\s*(engine::)?PerGame<', rest):
                        counts['per_game'].append(f'{path}:{n}: {line.strip()}')
                    elif variable(rest):
                        where = next((k for k in reversed(kinds) if k != 'ns'), 'ns')
                        key = {'class': 'members', 'code': 'locals', 'ns': 'namespace'}[where]
                        counts[key].append(f'{path}:{n}: {line.strip()}')
                for ch_index, ch in enumerate(code):
                    if ch == '{':
                        before = code[:ch_index]
                        if re.search(r'\bnamespace\b[^;]*$', before) or re.search(r'extern "C"', before):
                            kinds.append('ns')
                        elif re.search(r'\b(class|struct|union)\b[^;()]*$', before):
                            kinds.append('class')
                        elif not before.strip() and kinds and kinds[-1] == 'class' and \
                                re.search(r'\b(class|struct)\b', prev_line):
                            kinds.append('class')
                        else:
                            kinds.append('code')
                    elif ch == '}':
                        if kinds:
                            kinds.pop()
                prev_line = code
    for key in ('members', 'locals', 'namespace', 'per_game'):
        if listing:
            for entry in counts[key]:
                print(f'{key}: {entry}')
    print(f"mutable static data members: {len(counts['members'])}")
    print(f"mutable function-local statics: {len(counts['locals'])}")
    print(f"total: {len(counts['members']) + len(counts['locals'])}")
    print(f"(namespace-scope mutable variables, not in the total: {len(counts['namespace'])})")
    print(f"(static PerGame handles, whose values live in each game's context: "
          f"{len(counts['per_game'])})")


if __name__ == '__main__':
    prev_line = ''
    main()
