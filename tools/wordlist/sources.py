"""Readers of the installed packages' word lists, and their versions."""

import gzip
import os
import re
import subprocess
import unicodedata

HERE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))  # tools/
ROOT = os.path.dirname(HERE)
DICT = "/usr/share/dict"
HUNSPELL = "/usr/share/hunspell"
DICTD = "/usr/share/dictd"
WORDNET = "/usr/share/wordnet"
NODE_MODULES = os.path.join(HERE, "node_modules")


def read_lines(path, encoding="utf-8"):
    opener = gzip.open if path.endswith(".gz") else open
    with opener(path, "rt", encoding=encoding) as f:
        text = f.read()  # newlines already translated to "\n"
    lines = text.split("\n")
    if lines[-1] == "":
        lines.pop()
    nfc = unicodedata.normalize
    return [nfc("NFC", line) for line in lines]


_adj_marker = re.compile(r"\([a-z]+\)$")


def read_wordnet():
    """Lemmas of WordNet's data files; "_" already joins multi-word terms."""
    lemmas = set()
    for part in ("noun", "verb", "adj", "adv"):
        for line in read_lines(WORDNET + "/data." + part, "latin-1"):
            if line.startswith(" "):
                continue
            fields = line.split()
            n = int(fields[3], 16)
            for i in range(n):
                # Adjective markers such as "(a)" or "(ip)" are not part of the word.
                lemmas.add(_adj_marker.sub("", fields[4 + 2 * i]))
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
    nfc = unicodedata.normalize
    return [nfc("NFC", l) for l in out.decode("utf-8").splitlines() if l]


def hunspell_stems(dic):
    """Stems of a Hunspell .dic file: each line's word before its flags."""
    lines = read_lines(dic)
    if lines and lines[0].startswith("\ufeff"):
        lines[0] = lines[0][1:]
    lines = lines[1:]  # the first line holds the count
    return [re.split(r"[/\t ]", l, 1)[0] for l in lines if l]


def package_names():
    with open(os.path.join(HERE, "packages.txt")) as f:
        return [l.strip() for l in f if l.strip() and not l.startswith("#")]


def installed_versions(extra=()):
    """Versions of the Debian packages now installed, of the Unicode tables
    and of the npm packages in `extra` ((kind, name, version) lines)."""
    names = package_names()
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
    for kind, name, version in extra:
        if version:
            versions["%s %s" % (kind, name)] = version
    return versions


# ---------------------------------------------------------------- Voikko

VOIKKO = "/usr/lib/voikko/5/mor-standard/mor.vfst"
# Word classes kept: common nouns, adjectives, verbs and the other common
# words; names, places, numerals and abbreviations are left out.
VOIKKO_SKIP = frozenset(["[Lu]", "[Lp]", "[Lee]", "[Les]", "[Lem]", "[Lep]"])


def read_vfst(path):
    """Symbols and transitions of an unweighted Voikko transducer file.

    The file: a 16-byte header (two magic words, a weighted flag), the
    symbol count (16 bits) and the symbols, NUL-terminated, then from the
    next 8-byte boundary the transitions: input symbol, output symbol (16
    bits each), target (24 bits) and the state's further transition count
    (8 bits; 255 means the count stands in the next cell, 32 bits).
    """
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x6e\x3a\x01\x00\xfa\x51\x03\x00" or data[8] != 0:
        raise ValueError("%s: not an unweighted Voikko transducer" % path)
    n = int.from_bytes(data[16:18], "little")
    pos, symbols = 18, []
    for _ in range(n):
        end = data.index(b"\0", pos)
        symbols.append(data[pos:end].decode("utf-8"))
        pos = end + 1
    pos = (pos + 7) // 8 * 8
    cells = memoryview(data)[pos:pos + (len(data) - pos) // 8 * 8].cast("I")
    return symbols, cells


def voikko_lemmas(path=VOIKKO, max_len=30):
    """Finnish base forms of Voikko's morphology: the surface forms whose
    analysis names them as their own base form, one word class, no case
    but the nominative singular, no mood or infinitive but the first, no
    clitic or possessive suffix."""
    symbols, cells = read_vfst(path)
    flags = {}
    for i, s in enumerate(symbols):
        if len(s) > 2 and s[0] == "@" and s[-1] == "@":
            op, feature, *value = s[1:-1].split(".")
            flags[i] = (op, feature, value[0] if value else None)
    letter = [s.islower() or s == "-" for s in symbols]

    def bad_output(o):
        if o in VOIKKO_SKIP or o in ("[Nm]", "[Ef]", "[Bc]"):
            return True
        head = o[:2]
        return (head in ("[O", "[F", "[P", "[C") or (head == "[S" and o != "[Sn]")
                or (head == "[T" and o != "[Tn1]"))

    bad = [bad_output(s) for s in symbols]
    word_class = [s.startswith("[L") for s in symbols]
    found = set()
    # Depth-first over (state, surface, output, flag values, classes seen).
    stack = [(0, "", "", (), 0)]
    while stack:
        state, surface, output, fl, classes = stack.pop()
        more = cells[2 * state + 1] >> 24
        index = state
        if more == 255:
            more = cells[2 * state + 2]
            index = state + 1
        for k in [state] + list(range(index + 1, index + 1 + more)):
            sym_in, sym_out = cells[2 * k] & 0xFFFF, cells[2 * k] >> 16
            if sym_in == 0xFFFF:  # the final state's mark
                if "[Xp]" + surface + "[X]" in output:
                    found.add(surface)
                continue
            target = cells[2 * k + 1] & 0xFFFFFF
            nfl = fl
            s, o = surface, output
            if sym_in in flags:
                op, feat, val = flags[sym_in]
                cur = dict(fl).get(feat)
                if op == "P" or op == "U":
                    if op == "U" and cur is not None and cur != val:
                        continue
                    nfl = tuple(sorted(dict(fl, **{feat: val}).items()))
                elif op == "C":
                    nfl = tuple((f, v) for f, v in fl if f != feat)
                elif op == "R":
                    if cur is None if val is None else cur != val:
                        continue
                elif op == "D":
                    if cur is not None if val is None else cur == val:
                        continue
            elif sym_in:
                if not letter[sym_in]:
                    continue
                s = surface + symbols[sym_in]
                if len(s) > max_len:
                    continue
            c = classes
            if sym_out and sym_out not in flags:
                if bad[sym_out]:
                    continue
                if word_class[sym_out]:
                    c += 1
                    if c > 1:
                        continue  # compounds of two words and more
                o = output + symbols[sym_out]
            stack.append((target, s, o, nfl, c))
    return sorted(found)


# ---------------------------------------------------------------- usage labels

WORDNET_USAGE = {"ethnic_slur": "ethnic slur", "obscenity": "obscene",
                 "vulgarism": "vulgar", "disparagement": "disparaging",
                 "derogation": "derogatory"}
# Glosses that label their own word: "(ethnic slur)", "(offensive slang)",
# "offensive term for ...", "(vulgar)", "(often derogatory)".
_gloss_label = re.compile(
    r"\((?:(?:often|sometimes|usually) )?(offensive|vulgar|obscene|ethnic slur|derogatory|disparaging)\b"
    r"|^(offensive) (?:term|name|word|slang)\b|;\s*(offensive) (?:term|name|word)\b")


def wordnet_labels(root=WORDNET):
    """{lemma: label} of WordNet: lemmas all of whose senses are members of
    its usage domains of slurs, obscenities and disparagement, or carry
    such a label in their gloss. A word with other senses ("boy", "bull")
    keeps them, so it stays."""
    data = {}
    for part, code in (("noun", "n"), ("verb", "v"), ("adj", "a"), ("adv", "r")):
        for line in read_lines(os.path.join(root, "data." + part), "latin-1"):
            if not line.startswith(" "):
                data[(line[:8], code)] = line
    domains = {}
    for (offset, code), line in data.items():
        fields = line.split("|", 1)[0].split()
        if fields[4] in WORDNET_USAGE and code == "n":
            domains[offset] = WORDNET_USAGE[fields[4]]
    senses = {}  # lemma, lower-cased -> labels of its senses (None: no label)
    forms = {}
    for line in data.values():
        head, _, gloss = line.partition("|")
        fields = head.split()
        n = int(fields[3], 16)
        lemmas = [_adj_marker.sub("", fields[4 + 2 * i]) for i in range(n)]
        i = 4 + 2 * n
        label = None
        for k in range(int(fields[i])):
            sym, target = fields[i + 1 + 4 * k], fields[i + 2 + 4 * k]
            if sym == ";u" and target in domains:
                label = domains[target]
                break
        if label is None:
            m = _gloss_label.search(gloss.strip())
            if m:
                label = next(g for g in m.groups() if g)
        for lemma in lemmas:
            senses.setdefault(lemma.lower(), []).append(label)
            forms.setdefault(lemma.lower(), set()).add(lemma)
    labels = {}
    for key, got in senses.items():
        if all(got):
            for lemma in sorted(forms[key]):
                labels[lemma] = "wordnet " + got[0]
    return labels


_B64 = {c: i for i, c in enumerate(
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/")}
# GCIDE's [Low] marks colloquial words ("lummox", "elbow grease"), not
# vulgar ones: it is no label here.
_gcide_mark = re.compile(
    r"\[(vulgar|obscene|offensive)\b[^\]]*\]"
    r"|\b(?:considered|usually|often) (obscene|vulgar)", re.I)
_gcide_sub = re.compile(r"^\s*\{([^}]+)\}")
_gcide_sense = re.compile(r"\n\s{2,}\d+\. ")


def _b64(s):
    n = 0
    for c in s:
        n = n * 64 + _B64[c]
    return n


def _gcide_label(text):
    m = _gcide_mark.search(text)
    return "gcide " + next(g for g in m.groups() if g).lower() if m else None


def gcide_labels(index=DICTD + "/gcide.index", dict_dz=DICTD + "/gcide.dict.dz"):
    """{headword: label} of GCIDE: headwords every sense of which, in every
    entry, is marked [Vulgar], [Obscene] or offensive; and marked
    sub-entries ("{To make no bones}"). A word with unmarked senses
    ("Bloody", "Bum" the humming noise) stays."""
    with gzip.open(dict_dz) as f:
        text = f.read()
    spans = {}  # every headword that the index gives for an entry
    for line in read_lines(index):
        fields = line.split("\t")
        if len(fields) >= 3 and not fields[0].startswith("00"):
            spans.setdefault((_b64(fields[1]), _b64(fields[2])), []).append(fields[0])
    verdict = {}  # headword -> labels of its entries (None: a sense unmarked)
    subs = {}
    for span, heads in spans.items():
        body = text[span[0]:span[0] + span[1]].decode("utf-8", "replace")
        main, named = [], set()
        for para in body.split("\n\n"):
            sub = _gcide_sub.match(para)
            if sub:
                name = sub.group(1).strip()
                named.add(name)
                label = _gcide_label(para)
                if label:
                    subs.setdefault(name, label)
            else:
                main.append(para)
        senses = _gcide_sense.split("\n\n".join(main))
        if len(senses) > 1:
            senses = senses[1:]  # the heading before sense 1
        labels = [_gcide_label(s) for s in senses]
        entry_label = labels[0] if all(labels) else None
        heading = body.split("\n\n", 1)[0]
        for h in heads:
            # The entry's own headwords ("Squaw \Squaw\, Squaw man \Squaw
            # man\"), not those it only mentions ("also spelled {come}")
            # nor its sub-entries, which their own paragraph judges.
            if h and h not in named and h + " \\" in heading:
                verdict.setdefault(h.lower(), []).append((h, entry_label))
    labels = {}
    for got in verdict.values():
        if all(label for _, label in got):
            for h, label in got:
                labels.setdefault(h, label)
    for w, label in subs.items():
        labels.setdefault(w, label)
    return labels
