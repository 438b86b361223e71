#!/usr/bin/env python3
"""Derives the rig cipher's key and IV on its own, without the game's code.

Usage: derive_rig_key.py <password> <salt as hex>
Prints the key and the IV as hex, separated by a space.
"""
import hashlib
import sys


def main():
    password, salt = sys.argv[1].encode("utf-8"), bytes.fromhex(sys.argv[2])
    base = hashlib.sha1(password + salt).digest()
    for _ in range(98):
        base = hashlib.sha1(base).digest()
    block0 = hashlib.sha1(base).digest()
    block1 = hashlib.sha1(b"1" + base).digest()
    block2 = hashlib.sha1(b"2" + base).digest()
    key = block0 + block1[:12]
    iv = block0[8:16] + block2[:8]
    print(key.hex(), iv.hex())


if __name__ == "__main__":
    main()
