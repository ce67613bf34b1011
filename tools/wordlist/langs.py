"""Which languages each block holds: the one table that the composition,
the filter's audit and the tests share."""

import os
import re

# Block 6 is one sorted block of ten languages; every entry in it is judged
# in all ten.
EU_LANGS = ("ca", "da", "de", "es", "fi", "fr", "hu", "it", "no", "sv")
BLOCK_LANGS = {
    "ro": ("ro",),
    "pt": ("pt",),
    "nl": ("nl",),
    "en": ("en",),  # blocks 3 and 5: one list
    "eu": EU_LANGS,
}
BLOCKS = tuple(BLOCK_LANGS)
LANGS = tuple(sorted({l for ls in BLOCK_LANGS.values() for l in ls}))
# The numbered blocks of the list as data/README.md names them.
NUMBERED = {"1": "ro", "2": "pt", "3": "en", "4": "nl", "5": "en", "6": "eu"}


def committed_blocks(root):
    """{block: [entries]} of the committed data/wordlist.txt, cut where the
    block table of data/README.md says."""
    with open(os.path.join(root, "data", "wordlist.txt"), encoding="utf-8") as f:
        entries = f.read().split("|")[:-1]
    with open(os.path.join(root, "data", "README.md"), encoding="utf-8") as f:
        readme = f.read()
    out = {}
    rows = re.findall(r"^\| (\d) [^|]*\| (\d+) to (\d+) \|", readme, re.M)
    if sorted(n for n, _, _ in rows) != sorted(NUMBERED):
        raise ValueError("data/README.md: no table of the six blocks")
    for n, a, b in rows:
        out.setdefault(NUMBERED[n], []).extend(entries[int(a):int(b) + 1])
    return out
