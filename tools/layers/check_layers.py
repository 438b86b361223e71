#!/usr/bin/env python3
"""Checks that game code includes only its own layer or the layers below it.

The order, lowest first, is in LAYERS. A file in src/<layer>/ may include headers of its own layer
and of any lower one; an include of a higher layer is an error unless it is listed in
allowed_exceptions.txt beside this script (one "including-file included-header  # reason" a line).

    check_layers.py SRC_DIR            exit status 1 and one line per upward include found
    check_layers.py SRC_DIR --report   also the folder pairs, the cycles between folders and the
                                       calls of battle singletons from fighter and skills
    --exceptions FILE                  another list of allowed exceptions (the tests use it)
"""
import itertools
import os
import re
import sys

LAYERS = ["engine", "framework", "core", "services", "fighter", "skills", "battle", "modes",
          "menus", "app"]
RANK = {name: i for i, name in enumerate(LAYERS)}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inl")


def strip_comments(text):
    text = re.sub(r"/\*.*?\*/", lambda m: "\n" * m.group(0).count("\n"), text, flags=re.DOTALL)
    return re.sub(r"//[^\n]*", "", text)


def layer_of(path):
    head = path.replace("\\", "/").split("/", 1)[0]
    return head if head in RANK else None


def scan(src):
    """Yields (file relative to src, included path) for every quoted include under src."""
    for root, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            full = os.path.join(root, name)
            rel = os.path.relpath(full, src).replace(os.sep, "/")
            with open(full, encoding="utf-8", errors="replace") as f:
                text = strip_comments(f.read())
            for inc in INCLUDE.findall(text):
                yield rel, inc, text


def load_exceptions(path):
    allowed = set()
    if not os.path.exists(path):
        return allowed
    with open(path, encoding="utf-8") as f:
        for line in f:
            body = line.split("#", 1)[0].split()
            if not body:
                continue
            if len(body) != 2 or "#" not in line:
                raise SystemExit(f"{path}: each exception needs a file, a header and a '# reason': {line.strip()}")
            allowed.add((body[0], body[1]))
    return allowed


def folder_cycles(edges):
    """Elementary cycles of the folder graph (it is small: brute force over ordered subsets)."""
    nodes = sorted({a for a, _ in edges} | {b for _, b in edges}, key=RANK.get)
    found = []
    for size in range(2, len(nodes) + 1):
        for combo in itertools.combinations(nodes, size):
            first, rest = combo[0], combo[1:]
            for perm in itertools.permutations(rest):
                ring = (first,) + perm
                if all((ring[i], ring[(i + 1) % size]) in edges for i in range(size)):
                    found.append(ring)
    return found


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    src = argv[1]
    options = argv[2:]
    report = "--report" in options
    here = os.path.dirname(os.path.abspath(__file__))
    exceptions = os.path.join(here, "allowed_exceptions.txt")
    if "--exceptions" in options:
        exceptions = options[options.index("--exceptions") + 1]
    allowed = load_exceptions(exceptions)

    violations = []
    used_exceptions = set()
    edges = {}
    singleton_calls = 0
    seen_files = set()
    for rel, inc, text in scan(src):
        own, target = layer_of(rel), layer_of(inc)
        if own is None or target is None or own == target:
            pass
        else:
            edges.setdefault((own, target), 0)
            edges[(own, target)] += 1
            if RANK[target] > RANK[own]:
                if (rel, inc) in allowed:
                    used_exceptions.add((rel, inc))
                else:
                    violations.append((rel, inc))
        if rel not in seen_files:
            seen_files.add(rel)
            if own in ("fighter", "skills"):
                singleton_calls += len(re.findall(r"\b(?:Battle\w*)::I\(\)", text))

    for rel, inc in violations:
        print(f"{os.path.join(src, rel)}: includes {inc}, a higher layer "
              f"({layer_of(rel)} < {layer_of(inc)} in {' < '.join(LAYERS)})")
    for rel, inc in sorted(allowed - used_exceptions):
        print(f"note: allowed exception no longer needed: {rel} {inc}")

    if report:
        upward = {k: v for k, v in edges.items() if RANK[k[1]] > RANK[k[0]]}
        print(f"upward includes: {sum(upward.values())} over {len(upward)} folder pairs")
        for (a, b), n in sorted(upward.items(), key=lambda kv: (RANK[kv[0][0]], RANK[kv[0][1]])):
            print(f"  {a} -> {b}: {n}")
        cycles = folder_cycles(set(edges))
        mutual = [(a, b) for (a, b) in edges if RANK[a] < RANK[b] and (b, a) in edges]
        print(f"cycles between folders: {len(cycles)} ({len(mutual)} folder pairs include each other)")
        for ring in cycles:
            print("  " + " -> ".join(ring + (ring[0],)))
        print(f"Battle*::I() calls from fighter and skills: {singleton_calls}")

    if violations:
        print(f"{len(violations)} include(s) run against the layer order; move the code, add an "
              f"interface owned by the lower layer, or list a reasoned exception in "
              f"tools/layers/allowed_exceptions.txt")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
