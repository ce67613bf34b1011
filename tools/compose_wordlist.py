#!/usr/bin/env python3
"""Compose data/wordlist.txt from installed Debian word lists.

Standard library only and deterministic: the selection ranks words by a
keyed BLAKE2b hash with fixed keys, so the same packages give the same bytes.
Run tools/install-deps.sh first. By default it writes data/wordlist.txt,
data/README.md (with the figures) and tools/sources.lock.

    python3 tools/compose_wordlist.py [--out P] [--readme P] [--lock P] [--stats P]
    python3 tools/compose_wordlist.py --versions
"""

import argparse
import bisect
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


T_BOUND = 3.0


def select_by_length(words, count, mean, key, length=None, cap=None, scale=None,
                     info=None):
    """Pick `count` words whose mean byte length is `mean`, deterministically.

    Weighted sampling without replacement (exponential race): word w gets the
    rank -ln(u_w) * exp(t * min(len(w), cap)) and the `count` lowest ranks
    win. The tilt t (> 0 favours short words) is solved by bisection for the
    mean; above `cap` bytes the tail is thinned no further, so it stays.
    When the mean cannot be reached, t stops at its bound. `scale(w)`, if
    given, multiplies w's rank (divides its weight). `info`, if given,
    receives the tilt and the number of candidates.
    """
    length = length or blen
    cap = cap or MAX_LEN
    words = sorted(set(words))
    if count >= len(words):
        return words
    lens = [length(w) for w in words]
    expo = [-math.log(rank_hash(w, key)) * (scale(w) if scale else 1.0)
            for w in words]
    groups = {}
    for n, e in zip(lens, expo):
        groups.setdefault(n, []).append(e)
    for g in groups.values():
        g.sort()

    def counts(t, log_tau):
        # Words of length n whose rank is below tau.
        return {n: bisect.bisect_left(g, math.exp(log_tau - t * min(n, cap)))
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

    lo, hi = -T_BOUND, T_BOUND
    for _ in range(50):
        mid = (lo + hi) / 2
        if mean_at(mid) > mean:
            lo = mid
        else:
            hi = mid
    t = hi
    if info is not None:
        info.update(tilt=t, candidates=len(words))
    ranked = sorted(range(len(words)),
                    key=lambda i: (expo[i] * math.exp(t * min(lens[i], cap)), words[i]))
    return sorted(words[i] for i in ranked[:count])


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


# The lists hold few inflected forms ("fucked", "sluts", "whored" are not on
# them): a word that begins with one of these stems goes too, in every block.
STEMS = ("fuck", "cunt", "nigg", "faggot", "whore", "slut", "bitch", "shit",
         "twat", "wank", "dildo", "jizz", "porn", "penis", "rapist", "rape")
# Endings that make a listed term's inflected forms ("fotzen", "dicks"); the
# longer ones only after terms of 5 letters or more, so "butter" stays.
PLURAL_ENDINGS = ("s", "es")
LONG_ENDINGS = ("s", "es", "e", "n", "en", "d", "ed", "er", "ers", "ing")

LDNOOBW_EU = ["en", "nl", "pt", "de", "fr", "it", "es", "sv", "no", "da", "fi", "hu"]


class Obscene:
    """Entries of the LDNOOBW lists, compared case- and accent-folded.

    An entry goes when it equals a term of any list; when one of its words
    ("_" or "-" separated) is a term, or an inflected form of one, of the
    lists of `langs`; or when one of its words begins with a stem of STEMS
    (or holds "fuck" anywhere, as in compounds).
    """

    def __init__(self, terms, entries=()):
        self.terms = {fold_key(t) for t in terms} - {""}
        self.entries = {fold_key(t) for t in entries} - {""}

    @classmethod
    def from_lists(cls, langs):
        def load(ls):
            return [t for lang in ls for t in read_naughty(lang)]
        return cls(load(langs), load(LDNOOBW_EU))

    def listed_word(self, p):
        if p in self.terms:
            return True
        for end in LONG_ENDINGS:
            stem = p[:-len(end)]
            if (p.endswith(end) and stem in self.terms
                    and len(stem) >= (3 if end in PLURAL_ENDINGS else 5)):
                return True
        return False

    def match(self, entry):
        k = fold_key(entry)
        if k in self.entries or k in self.terms:
            return "entry"
        words = [p for p in re.split(r"[_\-\s]+", k) if p]
        if any(self.listed_word(p) for p in words):
            return "word"
        if "fuck" in k or any(p.startswith(STEMS) for p in words):
            return "stem"
        return None

    def split(self, words):
        """(kept, {"entry": n, "word": n, "stem": n} excluded)."""
        kept, gone = [], {"entry": 0, "word": 0, "stem": 0}
        for w in words:
            m = self.match(w)
            if m is None:
                kept.append(w)
            else:
                gone[m] += 1
        return kept, gone


# ---------------------------------------------------------------- blocks

def hkey(name):
    return ("tolvek-wordlist-" + name).encode("ascii")


def select_folded(pool, block, lists, report):
    """Drops the obscene entries of `pool` (original form to folded form) and
    selects the block's share, measured by the folded length."""
    kept, gone = Obscene.from_lists(lists).split(sorted(pool))
    report[block] = {"pool": len(pool), "obscene": {"+".join(lists): gone}}
    return select_by_length(kept, *TARGETS[block], hkey(block),
                            length=lambda f: blen(pool[f]), cap=OTHER_CAP,
                            info=report[block])


def romanian(report):
    forms = set(unmunch("/usr/share/hunspell/ro_RO.dic", "/usr/share/hunspell/ro_RO.aff"))
    pool = {}
    for f in forms:
        if "-" in f or any(c.isupper() for c in f):
            continue  # hyphenated clitic forms, names and abbreviations
        if len(f) == 1:
            continue  # lone letters; the list must not begin with a 1-byte entry
        w = clean_foreign(f)
        if w:
            pool[f] = w
    # Select on the diacritic forms, measured by their folded length.
    sel = select_folded(pool, "ro", ["en"], report)
    sel.sort(key=romanian_key)
    return [pool[f] for f in sel]


def portuguese(report):
    pool = {}
    for path in (DICT + "/portuguese", DICT + "/brazilian"):
        for f in read_lines(path):
            w = clean_foreign(f)
            if w:
                pool.setdefault(f, w)
    sel = select_folded(pool, "pt", ["pt", "en"], report)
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
    sel = select_folded(pool, "nl", ["nl", "en"], report)
    out = [pool[f] for f in sel]
    out.sort(key=base_letter_key)
    return out


def clean_english(word):
    """English entry: ASCII, words of a phrase joined by "_"."""
    w = re.sub(r"\s+", "_", word.strip())
    w = fold_ascii(w)
    if not w or not valid_entry(w) or " " in w:
        return None
    if w[-1] in "_-'" or "__" in w or "_-" in w or "-_" in w:
        return None  # a trailing "'" is a plural possessive
    # All-capital abbreviations ("AAA", "NASA") and lone capitals make poor words,
    # and so do initials and letter names ("A-bomb", "O'Brien", "J._Edgar_Hoover",
    # GCIDE's "A_B_C" and abbreviated genus names "C_aestivus").
    if w[0].isupper() and (len(w) == 1 or w[1].isupper() or w[1] in "-'."
                           or re.match(r"[A-Z]_[A-Z]", w)):
        return None
    # A letter directly followed by a digit: chemical formulas ("C10H18O2").
    if re.search(r"[A-Za-z][0-9]", w):
        return None
    return w


def gcide_headword(h, known):
    """A GCIDE headword as an English candidate, or None."""
    h = h.strip()
    if re.match(r"(to|a|an) [a-z]", h, re.I):
        return None  # idioms ("to hark back", "a dark horse"), not terms
    # GCIDE writes an acute e as "'e" ("Caf'e"); "e'er" is a contraction.
    h = re.sub(r"(?<=[A-Za-z])'(?=e)(?!er\b)", "", h)
    # GCIDE capitalises every headword; keep a capital only for known names
    # and for headwords with further capitals.
    if (h[:1].isupper() and h not in known
            and not any(c.isupper() for c in h[1:])):
        h = h[:1].lower() + h[1:]
    return h


def english_sources():
    """Raw English candidates, by source."""
    src = {}
    scowl = set()
    for v in ("american", "british", "canadian"):
        scowl.update(read_lines("%s/%s-english-insane" % (DICT, v)))
    # Possessive forms would only pad the list with apostrophes.
    src["wamerican/wbritish/wcanadian-insane"] = {w for w in scowl if not w.endswith("'s")}
    src["wordnet-base"] = read_wordnet()
    src["miscfiles web2a"] = set(read_lines(DICT + "/web2a.gz"))
    known = set().union(*src.values())
    gcide = set()
    for h in read_dictd_index("/usr/share/dictd/gcide.index"):
        h = gcide_headword(h, known)
        if h:
            gcide.add(h)
    src["dict-gcide"] = gcide
    for loc in ("en_AU", "en_ZA"):
        forms = unmunch("/usr/share/hunspell/%s.dic" % loc,
                        "/usr/share/hunspell/%s.aff" % loc)
        src["hunspell-" + loc.lower().replace("_", "-")] = {w for w in forms if not w.endswith("'s")}
    # Medical terms: plain words, no affix flags to expand.
    med = [l.split("/", 1)[0].strip()
           for l in read_lines("/usr/share/hunspell/en_med_glut.dic")[1:]]
    src["hunspell-en-med"] = {w for w in med if w and not w.endswith("'s")}
    return src


def phrase_words(pool):
    """Words that occur only inside multi-word or hyphenated entries."""
    lower = {w.lower() for w in pool}
    found = set()
    for w in pool:
        if "_" in w or "-" in w:
            for part in re.split(r"[_-]", w):
                if re.fullmatch(r"[A-Za-z]+", part) and part.lower() not in lower:
                    found.add(part)
    return {w for w in (clean_english(p) for p in found) if w}


# The tilt is flat above these lengths (bytes), which keeps the long tail
# that the wide length settings need and widens the length spread.
EN_CAP = 15
OTHER_CAP = 9


def english(report):
    pool = set()
    per_source = {}
    for name, words in english_sources().items():
        cleaned = {w for w in (clean_english(x) for x in words) if w}
        per_source[name] = len(cleaned - pool)
        pool |= cleaned
    inner = phrase_words(pool)
    per_source["words inside phrases"] = len(inner - pool)
    pool |= inner
    kept, gone = Obscene.from_lists(["en"]).split(sorted(pool))
    report["en"] = {"pool": len(pool), "sources": per_source,
                    "obscene": {"en": gone}}
    sel = select_by_length(kept, *TARGETS["en"], hkey("en"), cap=EN_CAP,
                           info=report["en"])
    sel.sort(key=byte_key)
    return sel


EU_SOURCES = [
    ("de", DICT + "/ngerman", "utf-8"),
    ("fr", DICT + "/french", "utf-8"),
    ("it", DICT + "/italian", "utf-8"),
    ("es", DICT + "/spanish", "utf-8"),
    ("sv", DICT + "/swedish", "latin-1"),
    ("no", DICT + "/bokmaal", "latin-1"),
    ("no", DICT + "/nynorsk", "latin-1"),
    ("da", DICT + "/danish", "utf-8"),
    ("ca", DICT + "/catalan", "utf-8"),
]


def european_sources():
    src = {}
    for lang, path, enc in EU_SOURCES:
        src.setdefault(lang, []).extend(read_lines(path, enc))
    src["hu"] = hunspell_stems("/usr/share/hunspell/hu_HU.dic")
    src["fi"] = read_dictd_index("/usr/share/dictd/freedict-fin-eng.index")
    return src


def european(report):
    langs = {}  # entry -> languages that have it
    per_source = {}
    for lang, words in sorted(european_sources().items()):
        cleaned = set()
        for x in words:
            if lang == "ca":
                x = x.replace("\u00b7", "")  # the Catalan middle dot (l·l)
            w = clean_foreign(x, punct="-")
            if w and w[-1] != "-":
                cleaned.add(w)
        per_source[lang] = len(cleaned)
        for w in cleaned:
            langs.setdefault(w, []).append(lang)
    kept, gone = Obscene.from_lists(LDNOOBW_EU).split(sorted(langs))
    report["eu"] = {"pool": len(langs), "sources": per_source,
                    "obscene": {"+".join(LDNOOBW_EU): gone}}
    # Each language shares out the same total weight among its words, so the
    # languages contribute about equally whatever the size of their lists.
    size = per_source

    def scale(w):
        return 1.0 / sum(1.0 / size[l] for l in langs[w])

    sel = select_by_length(kept, *TARGETS["eu"], hkey("eu"), cap=OTHER_CAP,
                           scale=scale, info=report["eu"])
    report["eu"]["selected"] = {l: sum(1 for w in sel if l in langs[w])
                                for l in sorted(size)}
    sel.sort(key=byte_key)
    return sel


# ---------------------------------------------------------------- figures

# (maxLength, minLength) settings and the target share of accepted attempts.
RATE_CASES = [(30, 20, 0.72), (24, 20, 0.38), (25, 25, 0.08),
              (60, 50, 0.0023), (30, 0, 0.83)]


def pick_distribution(lengths):
    """Probability that a pick lands on an entry of each length.

    Positions 1..N-2 are drawn; an entry owns its bytes and the "|" before
    it, except the first entry, which has no "|" before it and loses
    position 0.
    """
    n = sum(lengths) + len(lengths)
    weight = {}
    for i, ln in enumerate(lengths):
        weight[ln] = weight.get(ln, 0) + (ln - 1 if i == 0 else ln + 1)
    return {ln: w / (n - 2) for ln, w in weight.items()}


def acceptance_rate(pick, max_len, min_len):
    """P(min <= L1 + L2 + digits <= max) for two independent picks."""
    digits = 4 if max_len >= 25 else 3
    total = 0.0
    for a, pa in pick.items():
        for b, pb in pick.items():
            if min_len <= a + b + digits <= max_len:
                total += pa * pb
    return total


def figures(blocks):
    """Everything the README reports, from the blocks as built."""
    entries = [e for _, b in blocks for e in b]
    lengths = [blen(e) for e in entries]
    n_bytes = sum(lengths) + len(lengths)
    fig = {"entries": len(entries), "bytes": n_bytes,
           "entry_bytes": sum(lengths)}
    srt = sorted(lengths)
    fig["length"] = {
        "min": srt[0], "min_count": lengths.count(srt[0]),
        "max": srt[-1], "max_count": lengths.count(srt[-1]),
        "mean": sum(lengths) / len(lengths),
        "median": srt[(len(srt) - 1) // 2],
        "share_le_12": sum(1 for x in lengths if x <= 12) / len(lengths),
        "share_le_20": sum(1 for x in lengths if x <= 20) / len(lengths),
    }
    chars = {}
    for name, test in [("_", "_"), ("-", "-"), ("'", "'"), (".", "."),
                       ("/", "/"), ("!", "!"), ("space", " "), ("?", "?"),
                       ("\"", "\"")]:
        chars[name] = sum(1 for e in entries if test in e)
    chars["digit"] = sum(1 for e in entries if any(c in DIGITS for c in e))
    chars["utf8_entries"] = sum(1 for e in entries if any(ord(c) > 127 for c in e))
    chars["utf8_letters"] = sum(1 for e in entries for c in e if ord(c) > 127)
    fig["chars"] = chars
    fig["first_upper"] = sum(1 for e in entries if "A" <= e[0] <= "Z")
    fig["first_utf8"] = sum(1 for e in entries if ord(e[0]) > 127)
    fig["distinct"] = len(set(entries))
    pick = pick_distribution(lengths)
    fig["picked_mean"] = sum(ln * p for ln, p in pick.items())
    fig["rates"] = [[mx, mn, acceptance_rate(pick, mx, mn), target]
                    for mx, mn, target in RATE_CASES]
    rows, start, pos = [], 0, 0
    for name, b in blocks:
        size = sum(blen(e) + 1 for e in b)
        bl = [blen(e) for e in b]
        rows.append({"block": name, "first_entry": start,
                     "last_entry": start + len(b) - 1, "count": len(b),
                     "first_byte": pos, "last_byte": pos + size - 1,
                     "share": size / n_bytes, "mean": sum(bl) / len(bl),
                     "min": min(bl), "max": max(bl),
                     "repeats": len(b) - len(set(b)),
                     "utf8": sum(1 for e in b if any(ord(c) > 127 for c in e)),
                     "first": b[:3], "last": b[-1]})
        start += len(b)
        pos += size
    fig["blocks"] = rows
    return fig


# ---------------------------------------------------------------- form

def check_form(data):
    """Raise ValueError unless `data` (bytes) has the word list's form."""
    if len(data) < 3:
        raise ValueError("shorter than 3 bytes")
    if data.startswith(b"\xef\xbb\xbf"):
        raise ValueError("byte order mark")
    if data[:1] == b"|" or data[-1:] != b"|":
        raise ValueError("must begin with an entry and end with '|'")
    text = data.decode("utf-8")  # raises on invalid UTF-8
    entries = text[:-1].split(SEP)
    for i, e in enumerate(entries):
        if not e:
            raise ValueError("empty entry %d" % i)
        if not valid_entry(e):
            raise ValueError("bad entry %d: %r" % (i, e))
    return entries


def check_order(blocks):
    """Raise ValueError unless the blocks keep their sort orders."""
    names = [n for n, _ in blocks]
    if names != ["ro", "pt", "en1", "nl", "en2", "eu"]:
        raise ValueError("block order %r" % names)
    b = dict(blocks)
    if len(b["en1"]) != EN_HEAD:
        raise ValueError("block 3 must hold %d entries" % EN_HEAD)
    for name, strict in (("en", b["en1"] + b["en2"]), ("eu", b["eu"])):
        keys = [byte_key(e) for e in strict]
        if any(x >= y for x, y in zip(keys, keys[1:])):
            raise ValueError("block %s not in strictly increasing byte order" % name)
    for name in ("pt", "nl"):
        keys = [base_letter_key(e)[0] for e in b[name]]
        if keys != sorted(keys):
            raise ValueError("block %s not in base-letter order" % name)


# ---------------------------------------------------------------- README

# Licences of the packages' word lists (from their copyright files).
LICENCES = {
    "wamerican-insane": "SCOWL licence (permissive, copyright notice kept)",
    "wbritish-insane": "SCOWL licence (permissive, copyright notice kept)",
    "wcanadian-insane": "SCOWL licence (permissive, copyright notice kept)",
    "hunspell-en-au": "SCOWL licence (permissive, copyright notice kept)",
    "hunspell-en-za": "custom permissive (LibreOffice dictionaries/en, K. Atkinson)",
    "hunspell-en-med": "GPL-3+",
    "wordnet-base": "WordNet 3.0 licence (permissive)",
    "miscfiles": "public domain (web2a)",
    "dict-gcide": "GPL-2+",
    "hunspell-ro": "GPL-2 or LGPL-2.1 or MPL-1.1",
    "hunspell-tools": "MPL-1.1 / GPL-2.0 / LGPL-2.1 (tool only, unmunch)",
    "wportuguese": "GPL-2+ or LGPL-2.1+ or MPL-1.1",
    "wbrazilian": "GPL-2",
    "wdutch": "BSD or CC-BY-3.0 (OpenTaal)",
    "wngerman": "GPL-2+",
    "wfrench": "GPL-2+",
    "witalian": "GPL-3+",
    "wspanish": "public domain",
    "wswedish": "GPL-2+",
    "wnorwegian": "GPL-2+",
    "wdanish": "GPL-2+",
    "wcatalan": "GPL-2+",
    "hunspell-hu": "GPL-3+ or LGPL-3+ or MPL-2.0+",
    "dict-freedict-fin-eng": "CC-BY-SA-3.0",
    "naughty-words": "CC-BY-4.0 (used only to exclude entries)",
}

USES = {
    "wamerican-insane": "English: every word except the possessive forms ending in \"'s\"",
    "wbritish-insane": "English: British spellings, same rule",
    "wcanadian-insane": "English: Canadian spellings, same rule",
    "hunspell-en-au": "English: en_AU forms (unmunch), without possessives",
    "hunspell-en-za": "English: en_ZA forms (unmunch), without possessives",
    "hunspell-en-med": "English: medical terms (en_med_glut.dic)",
    "wordnet-base": "English: lemmas of data.noun, data.verb, data.adj, data.adv",
    "miscfiles": "English: web2a, compounds and phrases",
    "dict-gcide": "English: headwords of gcide.index",
    "hunspell-ro": "Romanian: ro_RO.dic and .aff expanded with unmunch",
    "hunspell-tools": "unmunch, to expand the Hunspell dictionaries",
    "wportuguese": "Portuguese (European)",
    "wbrazilian": "Portuguese (Brazilian)",
    "wdutch": "Dutch",
    "wngerman": "German",
    "wfrench": "French",
    "witalian": "Italian",
    "wspanish": "Spanish",
    "wswedish": "Swedish (ISO-8859-1)",
    "wnorwegian": "Norwegian Bokmål and Nynorsk (ISO-8859-1)",
    "wdanish": "Danish",
    "wcatalan": "Catalan (middle dot dropped)",
    "hunspell-hu": "Hungarian: stems of hu_HU.dic",
    "dict-freedict-fin-eng": "Finnish: headwords of the index",
    "naughty-words": "LDNOOBW lists en, nl, pt, de, fr, it, es, sv, no, da, fi, hu",
}

SOURCE_BLOCK = {"ro": "1 Romanian", "pt": "2 Portuguese", "nl": "4 Dutch",
                "en": "3 and 5 English", "eu": "6 Other European"}
LANG_NAMES = {"ca": "Catalan", "da": "Danish", "de": "German", "es": "Spanish",
              "fi": "Finnish", "fr": "French", "hu": "Hungarian", "it": "Italian",
              "no": "Norwegian (Bokmål and Nynorsk)", "sv": "Swedish"}

BLOCK_TITLES = {"ro": "1 Romanian", "pt": "2 Portuguese", "en1": "3 English, first part",
                "nl": "4 Dutch", "en2": "5 English, rest", "eu": "6 Other European"}

# The target block table: (entries, mean entry length).
TARGET_BLOCKS = {"ro": (22568, 7.95), "pt": (32009, 7.99), "en1": (117, 7.2),
                 "nl": (45657, 10.06), "en2": (713821, 9.80), "eu": (252394, 9.26)}

TARGET_FIGURES = {
    "entries": 1066566, "bytes": 11292649, "mean": 9.59, "median": 9,
    "share_le_12": 0.82, "share_le_20": 0.99, "max": 69, "min_count": 140,
    "picked_mean": 10.8, "first_upper": 106620, "first_utf8": 14,
    "distinct": 1024684,
    "chars": {"_": 66682, "-": 62102, "'": 5789, ".": 1737, "digit": 282,
              "/": 76, "!": 5, "space": 2, "?": 1, "\"": 1,
              "utf8_entries": 956, "utf8_letters": 978},
}


def pct(x, digits=1):
    return "%.*f%%" % (digits, 100 * x)


def readme(fig, versions):
    t = TARGET_FIGURES
    ln = fig["length"]
    lines = []
    add = lines.append
    add("# data/wordlist.txt: the built-in word list")
    add("")
    add("Every word that tolvek prints comes from `wordlist.txt`. The build embeds it")
    add("unchanged; nothing reads it at run time. This file is written by")
    add("`tools/compose_wordlist.py` together with the list: do not edit by hand.")
    add("")
    add("## Form")
    add("")
    add("- UTF-8 without byte order mark, one line with no line break: every entry is")
    add("  followed by `|`, the file begins with the first entry's first byte and ends")
    add("  with the `|` after the last entry.")
    add("- Entries are 1 to %d bytes and hold no `|`, zero byte, CR or LF. Every entry" % MAX_LEN)
    add("  begins with a letter (ASCII, or a Latin-1 letter U+00C0..U+00FF without")
    add("  U+00D7 and U+00F7). Other characters: those letters, digits, `_`, `-`, `'`,")
    add("  `.`, `/`, `!`, `?`, `\"` and space.")
    add("- A run picks a byte position from 1 to N-2 and takes the entry there, so an")
    add("  entry other than the first is picked with probability (length+1)/(N-2), the")
    add("  first with (length-1)/(N-2).")
    add("")
    add("## Sources")
    add("")
    add("| package | version | licence | used for |")
    add("|---|---|---|---|")
    for key, ver in sorted(versions.items()):
        kind, _, name = key.partition(" ")
        if kind == "python":
            continue
        label = name if kind == "deb" else "%s (npm)" % name
        add("| %s | %s | %s | %s |" % (label, ver, LICENCES.get(name, "?"),
                                      USES.get(name, "")))
    add("")
    add("The versions are also in `tools/sources.lock`, which the CI check compares,")
    add("together with the Unicode version of Python's `unicodedata` (%s), which the" % versions.get("python unicodedata", "?"))
    add("folding uses.")
    add("")
    add("## Rules")
    add("")
    add("Folding. Letters are folded to ASCII by Unicode decomposition with the marks")
    add("dropped (é to e, ă to a, ș and ş to s, ț and ţ to t, ñ to n), and by a table")
    add("for letters that do not decompose (ß to ss, æ to ae, ø to o, œ to oe, ð to d,")
    add("þ to th, ł to l). Only the Dutch block keeps Latin-1 letters; a word with a")
    add("letter that cannot be kept or folded is dropped.")
    add("")
    add("Cleaning, every block: entries of 1 to %d bytes that begin with a letter and" % MAX_LEN)
    add("hold only the characters above; no trailing `_`, `-` or `'`, no doubled `_`.")
    add("")
    add("- Romanian: forms with `-` (clitic forms), forms with a capital (names,")
    add("  abbreviations) and lone letters are dropped, then folded. So the list")
    add("  begins with an entry of at least 2 bytes, which position 1 picks.")
    add("- Portuguese, Dutch, other European: a leading capital is lowered; a word")
    add("  with a later capital is dropped. Letters only, except `-` in the other")
    add("  European block. Dutch also drops entries with a space, `+`, `@`, `€` or a")
    add("  superscript.")
    add("- English: a phrase's words are joined by `_`; possessives (ending in `'s` or")
    add("  `'`) are dropped, and so are all-capital abbreviations (first two letters")
    add("  capitals) and lone capitals. GCIDE headwords are capitalised throughout, so")
    add("  their capital is lowered unless the name is known from another source or")
    add("  the headword has further capitals; GCIDE's `'e` for é becomes `e`, and its")
    add("  idioms (\"to ...\", \"a ...\") are dropped. Initials and letter names (a")
    add("  capital followed by `-`, `'` or `.`: \"A-bomb\", \"O'Brien\", \"J._Edgar_Hoover\"),")
    add("  GCIDE's spelled letters and abbreviated genus names (\"A_B_C\", \"C_aestivus\")")
    add("  and chemical formulas (a letter followed by a digit) are dropped. Words that")
    add("  occur only inside phrases or hyphenated compounds of the pool are added as")
    add("  words of their own.")
    add("- Obscenities, compared case- and accent-folded: an entry is dropped when it")
    add("  equals a term of any of the twelve LDNOOBW lists; when one of its `_`/`-`")
    add("  separated words is a term of its block's lists, or a term with the ending")
    add("  s or es (or, after a term of 5 letters or more, e, n, en, d, ed, er, ers,")
    add("  ing); or when one of its words begins with an obscene stem (below). The")
    add("  block's lists: Romanian en; Portuguese pt and en; Dutch nl and en; English")
    add("  en; other European all twelve.")
    add("")
    add("Selection. Each block takes its target number of entries from its pool by a")
    add("weighted draw without replacement that needs no randomness: a word w gets the")
    add("rank -ln(u) * exp(t * min(len(w), cap)), where u in (0, 1) comes from the")
    add("word's BLAKE2b hash keyed with the block's name, and the lowest ranks win.")
    add("The tilt t is solved by bisection so that the block's mean entry length meets")
    add("its target. Above `cap` bytes (%d for English, %d for the others) the tilt" % (EN_CAP, OTHER_CAP))
    add("stops growing, so long entries stay in the list at the rate of `cap`-byte ones:")
    add("this keeps the spread of lengths that the length settings of a run rely on.")
    add("")
    add("Block 6 also weighs its languages: each language shares out the same total")
    add("weight among its words (a word found in several languages gets the weight of")
    add("each), so the languages contribute about equally whatever their lists' size.")
    add("")
    add("| block | candidates after cleaning | entries taken | tilt t |")
    add("|---|---|---|---|")
    for key in ("ro", "pt", "nl", "en", "eu"):
        r = fig["sources"][key]
        add("| %s | %d | %d | %.3f |" % (SOURCE_BLOCK[key], r["candidates"],
                                        TARGETS[key][0], r["tilt"]))
    en = fig["sources"]["en"]
    if en["tilt"] >= T_BOUND:
        add("")
        add("The English sources give only %d candidates for %d entries, so its tilt"
            % (en["candidates"], TARGETS["en"][0]))
        add("stops at its bound (%.0f): the list keeps nearly every entry below %d bytes"
            % (T_BOUND, EN_CAP))
        add("and drops the rest from the longer ones, and its mean stays a little above")
        add("the target.")
    add("")
    add("Filling the English list. Without possessives, SCOWL, WordNet and web2a give")
    add("about 660k entries, short of the target. GCIDE's headwords (old and rare")
    add("words, compounds), the en_AU and en_ZA Hunspell forms (regional spellings and")
    add("place names), the medical terms of OpenMedSpel and the words that occur only")
    add("inside phrases fill the pool past the target, so the selection has room to")
    add("thin the longest entries; possessive forms were left out on purpose, since")
    add("apostrophes are awkward to type and some sites refuse them.")
    add("")
    add("English entries by the source that first gives them (in this order; the")
    add("whole pool, before the obscenity filter and the selection):")
    add("")
    add("| source | new entries |")
    add("|---|---|")
    for name, n in en["sources"].items():
        add("| %s | %d |" % (name, n))
    add("")
    add("Block 6 by language (a word found in several languages counts for each):")
    add("")
    add("| language | cleaned words in its lists | entries in block 6 |")
    add("|---|---|---|")
    eu = fig["sources"]["eu"]
    for lang in sorted(eu["selected"]):
        add("| %s | %d | %d |" % (LANG_NAMES.get(lang, lang), eu["sources"][lang],
                                 eu["selected"][lang]))
    add("")
    add("Order:")
    add("")
    add("- Romanian: Romanian alphabetical order on the diacritic forms (ă, â after a;")
    add("  î after i; ș after s; ț after t), then folded, so byte order falls back in")
    add("  places; folding makes some repeats.")
    add("- Portuguese: alphabetical with accents ignored (the folded form).")
    add("- English: one list in strictly increasing byte order (capitals first); its")
    add("  first %d entries are block 3, the rest block 5." % EN_HEAD)
    add("- Dutch: alphabetical with accented letters sorted as their base letters.")
    add("- Other European: strictly increasing byte order, no repeats.")
    add("")
    add("## Blocks as built")
    add("")
    add("| block | entries | count (target) | bytes | share | mean length (target) | lengths | repeats | UTF-8 entries | first entries | last |")
    add("|---|---|---|---|---|---|---|---|---|---|---|")
    for b in fig["blocks"]:
        tc, tm = TARGET_BLOCKS[b["block"]]
        add("| %s | %d to %d | %d (%d) | %d to %d | %s | %.2f (%.2f) | %d to %d | %d | %d | %s | %s |" % (
            BLOCK_TITLES[b["block"]], b["first_entry"], b["last_entry"], b["count"], tc,
            b["first_byte"], b["last_byte"], pct(b["share"], 2), b["mean"], tm,
            b["min"], b["max"], b["repeats"], b["utf8"],
            ", ".join("`%s`" % e for e in b["first"]), "`%s`" % b["last"]))
    add("")
    add("## Figures beside the target")
    add("")
    add("| figure | built | target |")
    add("|---|---|---|")
    add("| entries | %d | %d |" % (fig["entries"], t["entries"]))
    add("| bytes N | %d | %d |" % (fig["bytes"], t["bytes"]))
    add("| mean entry length | %.2f | %.2f |" % (ln["mean"], t["mean"]))
    add("| median entry length | %d | %d |" % (ln["median"], t["median"]))
    add("| entries of 12 bytes or fewer | %s | %s |" % (pct(ln["share_le_12"]), pct(t["share_le_12"], 0)))
    add("| entries of 20 bytes or fewer | %s | %s |" % (pct(ln["share_le_20"]), pct(t["share_le_20"], 0)))
    add("| longest entry | %d bytes (%d entry) | %d bytes (1 entry) |" % (ln["max"], ln["max_count"], t["max"]))
    add("| 1-byte entries | %d | %d |" % (ln["min_count"] if ln["min"] == 1 else 0, t["min_count"]))
    add("| mean length of a picked entry | %.2f | %.1f |" % (fig["picked_mean"], t["picked_mean"]))
    add("| entries beginning with A..Z | %d | %d |" % (fig["first_upper"], t["first_upper"]))
    add("| entries beginning with a UTF-8 letter | %d | %d |" % (fig["first_utf8"], t["first_utf8"]))
    add("| distinct entries | %d | %d |" % (fig["distinct"], t["distinct"]))
    add("")
    add("Entries holding each character:")
    add("")
    add("| character | built | target |")
    add("|---|---|---|")
    names = {"space": "space", "digit": "a digit", "utf8_entries": "a UTF-8 letter",
             "utf8_letters": "UTF-8 letters (count of letters)"}
    for k in ["_", "-", "'", ".", "digit", "/", "!", "space", "?", "\"",
              "utf8_entries", "utf8_letters"]:
        label = names.get(k, "`%s`" % k)
        add("| %s | %d | %d |" % (label, fig["chars"][k], t["chars"][k]))
    add("")
    add("The sources set these counts: they hold about 125k multi-word English")
    add("entries (so `_` stays above the target, since dropping more of them would")
    add("take the English count or the length figures off target) but only about 42k")
    add("hyphenated ones, few apostrophes once the possessives are left out, and few")
    add("abbreviations with `.`. Only the Dutch block keeps accented letters.")
    add("")
    add("Share of attempts accepted, computed exactly from the length distribution")
    add("(two independent picks; counted length = both words + digits, 4 digits when")
    add("the maximum is 25 or more, else 3):")
    add("")
    add("| maximum, minimum | built | target |")
    add("|---|---|---|")
    for mx, mn, r, tr in fig["rates"]:
        add("| %d %d | %s | %s |" % (mx, mn, pct(r, 2), pct(tr, 2)))
    add("")
    add("## Excluded obscenities")
    add("")
    add("Entries of each block's pool (before selection) dropped by the LDNOOBW lists,")
    add("and by the stems %s" % ", ".join("`%s`" % x for x in STEMS))
    add("(a word of the entry begins with one; `fuck` anywhere), which catch the")
    add("inflected forms and compounds that the lists leave out:")
    add("")
    add("| block | the block's lists | whole entry on any list | a word on the block's lists | a stem | total |")
    add("|---|---|---|---|---|---|")
    total = 0
    for key in ("ro", "pt", "nl", "en", "eu"):
        for lists, g in sorted(fig["sources"][key]["obscene"].items()):
            n = g["entry"] + g["word"] + g["stem"]
            total += n
            add("| %s | %s | %d | %d | %d | %d |" % (SOURCE_BLOCK[key], lists, g["entry"],
                                                   g["word"], g["stem"], n))
    add("| all | | | | | %d |" % total)
    add("")
    add("## Regenerating")
    add("")
    add("    sh tools/install-deps.sh        # apt packages, naughty-words into tools/node_modules")
    add("    python3 tools/compose_wordlist.py  # the list, this README, tools/sources.lock")
    add("")
    add("This rewrites `data/wordlist.txt` and this README. The same package versions")
    add("give the same bytes. `tools/check-regenerate.sh` (run by CI) regenerates into a")
    add("temporary file and fails when the bytes differ; when an installed version")
    add("differs from `tools/sources.lock` it says which and skips.")
    add("")
    add("SHA-256 of wordlist.txt: `%s`" % fig["sha256"])
    add("")
    return "\n".join(lines)


# ---------------------------------------------------------------- output

def installed_versions():
    """Versions of the Debian packages and of naughty-words now installed."""
    with open(os.path.join(HERE, "packages.txt")) as f:
        names = [l.strip() for l in f if l.strip() and not l.startswith("#")]
    out = subprocess.run(
        ["dpkg-query", "-W", "-f=${db:Status-Abbrev} ${Package} ${Version}\\n"] + names,
        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    versions = {}
    for line in out.stdout.decode().splitlines():
        fields = line.split()
        if len(fields) == 3 and fields[0] == "ii":  # installed, not just known
            versions["deb " + fields[1]] = fields[2]
    # Folding and NFC depend on the Unicode tables of the Python in use.
    versions["python unicodedata"] = unicodedata.unidata_version
    try:
        with open(os.path.join(NAUGHTY, "package.json")) as f:
            versions["npm naughty-words"] = json.load(f)["version"]
    except OSError:
        pass
    return versions


def compose():
    report = {}
    ro = romanian(report)
    pt = portuguese(report)
    nl = dutch(report)
    en = english(report)
    eu = european(report)
    blocks = [("ro", ro), ("pt", pt), ("en1", en[:EN_HEAD]), ("nl", nl),
              ("en2", en[EN_HEAD:]), ("eu", eu)]
    check_order(blocks)
    # Position 1 must lie inside the first entry, so that it can be picked.
    if blen(ro[0]) < 2:
        raise ValueError("first entry %r is shorter than 2 bytes" % ro[0])
    data = "".join(e + SEP for _, b in blocks for e in b).encode("utf-8")
    check_form(data)
    return data, blocks, report


def lock_text(versions):
    return "".join("%s %s\n" % kv for kv in sorted(versions.items()))


def write_file(path, data):
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--out", default=os.path.join(ROOT, "data", "wordlist.txt"))
    ap.add_argument("--readme", default=os.path.join(ROOT, "data", "README.md"))
    ap.add_argument("--lock", default=os.path.join(HERE, "sources.lock"),
                    help="where to record the source versions")
    ap.add_argument("--stats", help="also write the figures as JSON here")
    ap.add_argument("--versions", action="store_true",
                    help="print the installed source versions and stop")
    args = ap.parse_args(argv)
    versions = installed_versions()
    if args.versions:
        sys.stdout.write(lock_text(versions))
        return 0
    data, blocks, report = compose()
    fig = figures(blocks)
    fig["sources"] = report
    fig["sha256"] = hashlib.sha256(data).hexdigest()
    write_file(args.out, data)
    write_file(args.readme, readme(fig, versions).encode("utf-8"))
    write_file(args.lock, lock_text(versions).encode("utf-8"))
    if args.stats:
        with open(args.stats, "w") as f:
            json.dump(fig, f, indent=1, sort_keys=True)
            f.write("\n")
    print("%s: %d entries, %d bytes, sha256 %s"
          % (args.out, fig["entries"], len(data), fig["sha256"]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
