#!/usr/bin/env python3
"""Compose data/wordlist.txt from installed Debian word lists.

Standard library only and deterministic: the selection ranks words by a
keyed BLAKE2b hash with fixed keys, so the same packages give the same bytes.
Run tools/install-deps.sh first.

    python3 tools/compose_wordlist.py [--out PATH] [--stats PATH]
"""

import argparse
import bisect
import glob
import gzip
import hashlib
import json
import math
import os
import re
import subprocess
import sys
import unicodedata

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
DICT = "/usr/share/dict"
NAUGHTY = os.path.join(HERE, "node_modules", "naughty-words")

MAX_LEN = 69
SEP = "|"

# Target entry counts and mean entry lengths (bytes) of the blocks.
TARGETS = {
    "ro": (22568, 7.95),
    "pt": (32009, 7.99),
    "nl": (45657, 10.06),
    "en": (713938, 9.79),  # blocks 3 and 5 together
    "eu": (252394, 9.26),
}
EN_HEAD = 117  # entries of the English list placed before the Dutch block

# Letters that Unicode decomposition does not reduce to ASCII.
SPECIAL_FOLD = {
    "ß": "ss", "æ": "ae", "Æ": "AE", "ø": "o", "Ø": "O", "œ": "oe",
    "Œ": "OE", "ð": "d", "Ð": "D", "þ": "th", "Þ": "TH", "ł": "l",
    "Ł": "L", "đ": "d", "Đ": "D", "ı": "i", "ŀ": "l", "Ŀ": "L",
    "ĳ": "ij", "Ĳ": "IJ",
}
PUNCT = set("_-'./!?\" ")
ASCII_LETTERS = set("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ")
DIGITS = set("0123456789")
# Latin-1 letters, without the multiplication and division signs.
LATIN1_LETTERS = set(chr(c) for c in range(0xC0, 0x100)) - {"\u00d7", "\u00f7"}


# ---------------------------------------------------------------- folding

def fold_char(ch):
    """ASCII form of one character, or None when it has none."""
    if ch < "\x80":
        return ch
    if ch in SPECIAL_FOLD:
        return SPECIAL_FOLD[ch]
    base = "".join(c for c in unicodedata.normalize("NFD", ch)
                   if not unicodedata.combining(c))
    if base and all(c < "\x80" for c in base):
        return base
    if base in SPECIAL_FOLD:
        return SPECIAL_FOLD[base]
    return None


def fold_ascii(word, keep=frozenset()):
    """Fold letters to ASCII, keeping those in `keep`; None if impossible."""
    out = []
    for ch in word:
        if ch in keep:
            out.append(ch)
            continue
        f = fold_char(ch)
        if f is None:
            return None
        out.append(f)
    return "".join(out)


def fold_key(word):
    """Case- and accent-folded comparison form (for the obscenity lists)."""
    f = fold_ascii(unicodedata.normalize("NFC", word))
    if f is None:
        f = word
    return re.sub(r"[\s_]+", "_", f.lower().strip())


def is_letter(ch):
    return ch in ASCII_LETTERS or ch in LATIN1_LETTERS


def valid_entry(e):
    """The form every entry of the list must have."""
    if not 1 <= len(e.encode("utf-8")) <= MAX_LEN:
        return False
    if not is_letter(e[0]):
        return False
    return all(is_letter(c) or c in DIGITS or c in PUNCT for c in e)


# ---------------------------------------------------------------- sorting

RO_ALPHABET = "aăâbcdefghiîjklmnopqrsștțuvwxyz"
RO_RANK = {c: i for i, c in enumerate(RO_ALPHABET)}
RO_SAME = {"ş": "ș", "ţ": "ț"}  # cedilla forms sort as the comma forms


def romanian_key(word):
    """Romanian alphabetical order: ă â after a, î after i, ș after s, ț after t."""
    key = []
    for ch in word.lower():
        ch = RO_SAME.get(ch, ch)
        key.append(RO_RANK.get(ch, 100 + ord(ch)))
    return key, word


def base_letter_key(word):
    """Alphabetical with accented letters sorted as their base letters."""
    return fold_ascii(word) or word, word


def byte_key(word):
    return word.encode("utf-8")


# ---------------------------------------------------------------- selection

def rank_hash(word, key):
    """Uniform value in (0, 1) from a keyed hash of the word."""
    h = hashlib.blake2b(word.encode("utf-8"), digest_size=8, key=key).digest()
    return (int.from_bytes(h, "big") + 0.5) / 2.0 ** 64


def blen(w):
    return len(w.encode("utf-8"))


def select_by_length(words, count, mean, key, length=None):
    """Pick `count` words whose mean byte length is `mean`, deterministically.

    Weighted sampling without replacement (exponential race): word w gets the
    rank -ln(u_w) * exp(t * len(w)) and the `count` lowest ranks win. The tilt
    t (> 0 favours short words) is solved by bisection for the mean.
    """
    length = length or blen
    words = sorted(set(words))
    if count >= len(words):
        return words
    groups = {}
    for w in words:
        groups.setdefault(length(w), []).append(-math.log(rank_hash(w, key)))
    for g in groups.values():
        g.sort()

    def counts(t, log_tau):
        # Words of length n whose rank is below tau: expo < tau * exp(-t n).
        return {n: bisect.bisect_left(g, math.exp(log_tau - t * n))
                for n, g in groups.items()}

    def mean_at(t):
        lo, hi = -200.0, 200.0
        for _ in range(200):
            mid = (lo + hi) / 2
            if sum(counts(t, mid).values()) < count:
                lo = mid
            else:
                hi = mid
        c = counts(t, hi)
        return sum(n * k for n, k in c.items()) / sum(c.values())

    lo, hi = -2.0, 2.0
    for _ in range(50):
        mid = (lo + hi) / 2
        if mean_at(mid) > mean:
            lo = mid
        else:
            hi = mid
    t = hi
    ranked = sorted(words, key=lambda w: (-math.log(rank_hash(w, key))
                                          * math.exp(t * length(w)), w))
    return sorted(ranked[:count])


# ---------------------------------------------------------------- sources

def read_lines(path, encoding="utf-8"):
    opener = gzip.open if path.endswith(".gz") else open
    with opener(path, "rt", encoding=encoding) as f:
        return [unicodedata.normalize("NFC", line.rstrip("\r\n")) for line in f]


def read_wordnet():
    """Lemmas of WordNet's data files; "_" already joins multi-word terms."""
    lemmas = set()
    for part in ("noun", "verb", "adj", "adv"):
        for line in read_lines("/usr/share/wordnet/data." + part, "latin-1"):
            if line.startswith(" "):
                continue
            fields = line.split()
            n = int(fields[3], 16)
            for i in range(n):
                # Adjective markers such as "(a)" or "(ip)" are not part of the word.
                lemmas.add(re.sub(r"\([a-z]+\)$", "", fields[4 + 2 * i]))
    return lemmas


def read_dictd_index(path):
    """Headwords of a dictd index, skipping its 00-database entries."""
    words = []
    for line in read_lines(path):
        head = line.split("\t", 1)[0]
        if head and not head.startswith("00"):
            words.append(head)
    return words


def unmunch(dic, aff):
    """All forms of a Hunspell dictionary, expanded by unmunch."""
    out = subprocess.run(["unmunch", dic, aff], check=True,
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout
    return [unicodedata.normalize("NFC", l)
            for l in out.decode("utf-8").splitlines() if l]


def hunspell_stems(dic):
    """Stems of a Hunspell .dic file: each line's word before its flags."""
    lines = read_lines(dic)[1:]  # the first line holds the count
    return [re.split(r"[/\t ]", l, 1)[0] for l in lines if l]


def read_naughty(lang):
    with open(os.path.join(NAUGHTY, lang + ".json"), encoding="utf-8") as f:
        return json.load(f)


# ---------------------------------------------------------------- cleaning

def lower_initial(word):
    """Lower-case a leading capital; None when a later letter is upper case.

    Outside the English list every entry begins in lower case, and words with
    inner capitals are abbreviations or brand names, which make poor words.
    """
    if any(c.isupper() for c in word[1:]):
        return None
    return word[:1].lower() + word[1:]


def clean_foreign(word, keep=frozenset(), punct=""):
    """Lower-case, fold to ASCII (except `keep`) and allow only `punct`."""
    w = lower_initial(word.strip())
    if not w:
        return None
    w = fold_ascii(w, keep)
    if w is None or not valid_entry(w):
        return None
    if any(not (is_letter(c) or c in punct) for c in w):
        return None
    return w


class Obscene:
    """Entries of the LDNOOBW lists, compared case- and accent-folded.

    An entry goes when it, or one of its words ("_" or "-" separated),
    is on a list.
    """

    def __init__(self, langs):
        self.terms = set()
        for lang in langs:
            self.terms.update(fold_key(t) for t in read_naughty(lang))
        self.terms.discard("")

    def match(self, entry):
        k = fold_key(entry)
        if k in self.terms:
            return "entry"
        if any(p in self.terms for p in re.split(r"[_\-\s]+", k) if p):
            return "word"
        return None

    def split(self, words):
        """(kept, excluded as whole entries, excluded by a word)."""
        kept, whole, part = [], 0, 0
        for w in words:
            m = self.match(w)
            if m is None:
                kept.append(w)
            elif m == "entry":
                whole += 1
            else:
                part += 1
        return kept, whole, part


LDNOOBW_EU = ["en", "nl", "pt", "de", "fr", "it", "es", "sv", "no", "da", "fi", "hu"]


# ---------------------------------------------------------------- blocks

def hkey(name):
    return ("tolvek-wordlist-" + name).encode("ascii")


def romanian(report):
    forms = set(unmunch("/usr/share/hunspell/ro_RO.dic", "/usr/share/hunspell/ro_RO.aff"))
    pool = {}
    for f in forms:
        if "-" in f or any(c.isupper() for c in f):
            continue  # hyphenated clitic forms, names and abbreviations
        w = clean_foreign(f)
        if w:
            pool[f] = w
    kept, whole, part = Obscene(["en"]).split(sorted(pool))
    report["ro"] = {"pool": len(pool), "obscene": {"en": [whole, part]}}
    # Select on the diacritic forms, measured by their folded length.
    sel = select_by_length(kept, *TARGETS["ro"], hkey("ro"),
                           length=lambda f: blen(pool[f]))
    sel.sort(key=romanian_key)
    return [pool[f] for f in sel]


def portuguese(report):
    pool = {}
    for path in (DICT + "/portuguese", DICT + "/brazilian"):
        for f in read_lines(path):
            w = clean_foreign(f)
            if w:
                pool.setdefault(f, w)
    kept, whole, part = Obscene(["pt", "en"]).split(sorted(pool))
    report["pt"] = {"pool": len(pool), "obscene": {"pt+en": [whole, part]}}
    sel = select_by_length(kept, *TARGETS["pt"], hkey("pt"),
                           length=lambda f: blen(pool[f]))
    # Alphabetical with accents ignored: the folded form, then the original.
    sel.sort(key=lambda f: (pool[f], f))
    return [pool[f] for f in sel]


def dutch(report):
    pool = {}
    for f in read_lines(DICT + "/dutch"):
        if re.search(r"[ +@€\u00b2\u00b3\u00b9\u2070-\u209f]", f):
            continue
        w = clean_foreign(f, keep=LATIN1_LETTERS)
        if w:
            pool.setdefault(f, w)
    kept, whole, part = Obscene(["nl", "en"]).split(sorted(pool))
    report["nl"] = {"pool": len(pool), "obscene": {"nl+en": [whole, part]}}
    sel = select_by_length(kept, *TARGETS["nl"], hkey("nl"),
                           length=lambda f: blen(pool[f]))
    out = [pool[f] for f in sel]
    out.sort(key=base_letter_key)
    return out
