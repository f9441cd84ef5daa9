"""Writes a download archive of LINES lines "youtube ID", each id of 11
characters, distinct and in no order, as a long-used archive holds them.
   make-archive.py FILE LINES
The last id written is printed, for a run that skips it."""
import random
import sys

ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"
path, lines = sys.argv[1], int(sys.argv[2])
rng = random.Random(20261217)
seen = set()
with open(path, "w", newline="\n") as f:
    chunk = []
    while len(seen) < lines:
        # Six bits a character.
        n = rng.getrandbits(66)
        vid = "".join(ALPHABET[(n >> (6 * i)) & 63] for i in range(11))
        if vid in seen:
            continue
        seen.add(vid)
        chunk.append(f"youtube {vid}\n")
        if len(chunk) == 65536:
            f.write("".join(chunk))
            chunk.clear()
    f.write("".join(chunk))
print(vid)
