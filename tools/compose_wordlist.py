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


def select_by_length(words, count, mean, key, length=None, cap=None):
    """Pick `count` words whose mean byte length is `mean`, deterministically.

    Weighted sampling without replacement (exponential race): word w gets the
    rank -ln(u_w) * exp(t * min(len(w), cap)) and the `count` lowest ranks
    win. The tilt t (> 0 favours short words) is solved by bisection for the
    mean; above `cap` bytes the tail is thinned no further, so it stays.
    """
    length = length or blen
    cap = cap or MAX_LEN
    words = sorted(set(words))
    if count >= len(words):
        return words
    groups = {}
    for w in words:
        groups.setdefault(length(w), []).append(-math.log(rank_hash(w, key)))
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

    lo, hi = -2.0, 2.0
    for _ in range(50):
        mid = (lo + hi) / 2
        if mean_at(mid) > mean:
            lo = mid
        else:
            hi = mid
    t = hi
    ranked = sorted(words, key=lambda w: (-math.log(rank_hash(w, key))
                                          * math.exp(t * min(length(w), cap)), w))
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


def clean_english(word):
    """English entry: ASCII, words of a phrase joined by "_"."""
    w = re.sub(r"\s+", "_", word.strip())
    w = fold_ascii(w)
    if not w or not valid_entry(w) or " " in w:
        return None
    if w[-1] in "_-" or "__" in w or "_-" in w or "-_" in w:
        return None
    # All-capital abbreviations ("AAA", "NASA") and lone capitals make poor words.
    if w[0].isupper() and (len(w) == 1 or w[1].isupper()):
        return None
    return w


def english_sources():
    """Raw English candidates, by source."""
    src = {}
    scowl = set()
    for v in ("american", "british", "canadian"):
        scowl.update(read_lines("%s/%s-english-insane" % (DICT, v)))
    # Possessive forms would only pad the list with apostrophes.
    src["scowl"] = {w for w in scowl if not w.endswith("'s")}
    src["wordnet"] = read_wordnet()
    src["web2a"] = set(read_lines(DICT + "/web2a.gz"))
    known = src["scowl"] | src["wordnet"] | src["web2a"]
    gcide = set()
    for h in read_dictd_index("/usr/share/dictd/gcide.index"):
        h = h.strip()
        if h.lower().startswith("to "):
            continue  # verb idioms ("to hark back"), not terms
        # GCIDE capitalises every headword; keep a capital only for known names.
        if h[:1].isupper() and h not in known:
            h = h[:1].lower() + h[1:]
        gcide.add(h)
    src["gcide"] = gcide
    for loc in ("en_AU", "en_ZA"):
        forms = unmunch("/usr/share/hunspell/%s.dic" % loc,
                        "/usr/share/hunspell/%s.aff" % loc)
        src["hunspell-" + loc] = {w for w in forms if not w.endswith("'s")}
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


# The sources give barely more entries than the target count: taking 98% of
# it leaves room for the tilt to lower the mean.
EN_COUNT = 700000
EN_CAP = 16


def english(report):
    pool = set()
    per_source = {}
    for name, words in english_sources().items():
        cleaned = {w for w in (clean_english(x) for x in words) if w}
        per_source[name] = len(cleaned - pool)
        pool |= cleaned
    inner = phrase_words(pool)
    per_source["phrase words"] = len(inner - pool)
    pool |= inner
    kept, whole, part = Obscene(["en"]).split(sorted(pool))
    report["en"] = {"pool": len(pool), "sources": per_source,
                    "obscene": {"en": [whole, part]}}
    sel = select_by_length(kept, EN_COUNT, TARGETS["en"][1], hkey("en"),
                           cap=EN_CAP)
    sel.sort(key=byte_key)
    return sel


EU_SOURCES = [
    ("de", DICT + "/ngerman", "utf-8"),
    ("fr", DICT + "/french", "utf-8"),
    ("it", DICT + "/italian", "utf-8"),
    ("es", DICT + "/spanish", "utf-8"),
    ("sv", DICT + "/swedish", "latin-1"),
    ("nb", DICT + "/bokmaal", "latin-1"),
    ("nn", DICT + "/nynorsk", "latin-1"),
    ("da", DICT + "/danish", "utf-8"),
    ("ca", DICT + "/catalan", "utf-8"),
]


def european_sources():
    src = {}
    for lang, path, enc in EU_SOURCES:
        src[lang] = read_lines(path, enc)
    src["hu"] = hunspell_stems("/usr/share/hunspell/hu_HU.dic")
    src["fi"] = read_dictd_index("/usr/share/dictd/freedict-fin-eng.index")
    return src


def european(report):
    pool = set()
    per_source = {}
    for lang, words in european_sources().items():
        cleaned = set()
        for x in words:
            if lang == "ca":
                x = x.replace("\u00b7", "")  # the Catalan middle dot (l·l)
            w = clean_foreign(x, punct="-")
            if w and w[-1] != "-":
                cleaned.add(w)
        per_source[lang] = len(cleaned - pool)
        pool |= cleaned
    kept, whole, part = Obscene(LDNOOBW_EU).split(sorted(pool))
    report["eu"] = {"pool": len(pool), "sources": per_source,
                    "obscene": {"+".join(LDNOOBW_EU): [whole, part]}}
    sel = select_by_length(kept, *TARGETS["eu"], hkey("eu"))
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


# ---------------------------------------------------------------- output

def installed_versions():
    """Versions of the Debian packages and of naughty-words now installed."""
    names = [l.strip() for l in open(os.path.join(HERE, "packages.txt"))
             if l.strip() and not l.startswith("#")]
    out = subprocess.run(["dpkg-query", "-W", "-f=${Package} ${Version}\\n"] + names,
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    versions = {}
    for line in out.stdout.decode().splitlines():
        pkg, _, ver = line.partition(" ")
        if ver:
            versions["deb " + pkg] = ver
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
    data = "".join(e + SEP for _, b in blocks for e in b).encode("utf-8")
    check_form(data)
    return data, blocks, report


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--out", default=os.path.join(ROOT, "data", "wordlist.txt"))
    ap.add_argument("--stats", help="write the figures as JSON here")
    ap.add_argument("--lock", help="write the installed source versions here")
    args = ap.parse_args(argv)
    data, blocks, report = compose()
    tmp = args.out + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, args.out)
    if args.stats:
        fig = figures(blocks)
        fig["sources"] = report
        fig["sha256"] = hashlib.sha256(data).hexdigest()
        with open(args.stats, "w") as f:
            json.dump(fig, f, indent=1, sort_keys=True)
            f.write("\n")
    if args.lock:
        with open(args.lock, "w") as f:
            for k, v in sorted(installed_versions().items()):
                f.write("%s %s\n" % (k, v))
    print("%s: %d entries, %d bytes, sha256 %s"
          % (args.out, sum(len(b) for _, b in blocks), len(data),
             hashlib.sha256(data).hexdigest()))
    return 0


if __name__ == "__main__":
    sys.exit(main())
