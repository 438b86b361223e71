#!/usr/bin/env python3
"""Groups the allocation stacks the battle benchmarks print with KICLASH_BENCH_STACKS=1.

    KICLASH_BENCH_STACKS=1 build/bench --benchmark_filter='BattleFrameDuel$' 2>/tmp/stacks.txt
    tools/bench/alloc_stacks.py build/bench /tmp/stacks.txt [--depth 8]

Prints each distinct call stack (the game's own frames, innermost first) with how many
allocations came from it, most first.
"""
import argparse
import collections
import re
import subprocess
import sys

FRAME = re.compile(r"^(?P<module>[^(\s]+)\((?P<sym>[^)]*)\)\[(?P<addr>0x[0-9a-f]+)\]")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("binary")
    ap.add_argument("stacks")
    ap.add_argument("--depth", type=int, default=8)
    args = ap.parse_args()

    stacks, current = [], None
    for line in open(args.stacks, errors="replace"):
        if line.startswith("-- allocation"):
            current = []
            stacks.append(current)
            continue
        m = FRAME.match(line.strip())
        if m and current is not None and m.group("module").endswith(args.binary.split("/")[-1]):
            sym = m.group("sym")
            if sym.startswith("+"):
                current.append(sym[1:])

    offsets = sorted({o for s in stacks for o in s})
    names = {}
    if offsets:
        # -i lists the functions inlined at each address too (innermost first); -a starts each
        # address's block with the address itself.
        out = subprocess.run(["addr2line", "-a", "-i", "-f", "-C", "-e", args.binary] +
                             ["%#x" % (int(o, 16) - 1) for o in offsets],
                             capture_output=True, text=True, check=True).stdout.splitlines()
        blocks, i = [], 0
        while i < len(out):
            if out[i].startswith("0x"):
                blocks.append([])
                i += 1
                continue
            fn, loc = out[i], out[i + 1] if i + 1 < len(out) else "?"
            blocks[-1].append("%s  (%s)" % (fn[:140], loc.split("/src/")[-1].split("/bench/")[-1]))
            i += 2
        for o, b in zip(offsets, blocks):
            names[o] = b

    skip = ("operator new", "bench::", "std::", "__gnu_cxx::")
    groups = collections.Counter()
    for s in stacks:
        own = [f for o in s for f in names[o] if not f.startswith(skip)]
        groups[tuple(own[:args.depth])] += 1
    print("%d allocations, %d distinct stacks" % (len(stacks), len(groups)))
    for stack, n in groups.most_common():
        print("\n%6d" % n)
        for f in stack:
            print("        " + f)


if __name__ == "__main__":
    sys.exit(main())
