#!/usr/bin/env python3
"""Decodes a save file on its own, without the game's code.

Usage: decode_save.py <save file> <device identifier>
Prints one JSON object: the module names, their records parsed, and whether the container
text is compact.
"""
import json
import sys


def main():
    path, device_id = sys.argv[1], sys.argv[2]
    with open(path, "rb") as f:
        data = f.read()
    key = device_id.encode("utf-8")
    plain = bytes(b ^ key[i % len(key)] for i, b in enumerate(data)).decode("utf-8")
    container = json.loads(plain)
    members = list(container.keys())
    keys = container["_keys"]
    values = container["_values"]
    assert all(isinstance(v, str) for v in values), "records must be JSON strings"
    compact = plain == json.dumps(container, separators=(",", ":"), ensure_ascii=False)
    print(json.dumps({"members": members, "keys": keys, "records": [json.loads(v) for v in values],
                      "compact": compact}))


if __name__ == "__main__":
    main()
