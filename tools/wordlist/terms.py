"""The term files of tools/terms/ and the folded form that terms and
entries are compared in.

    <lang>.tsv           term, category, kind[, note]: the curated terms
    <lang>.allow.tsv     word, reason: false friends of stems, prefixes
                         and compounds in this language
    <lang>.ordinary.tsv  term, reason: npm-list terms that are ordinary
                         words in this language
"""

import os
import re
import unicodedata

from . import text

CATEGORIES = ("slur", "obscene", "vulgar")
KINDS = ("word", "entry", "exact", "cased", "prefix", "stem", "compound")

# The composer's table of letters that decomposition does not reduce to
# ASCII, and schwa, which terms may spell where entries never hold it.
SPECIAL_FOLD = {**text.SPECIAL_FOLD, "ə": "e"}
SEPARATORS = "-'. /!?\"\t"
_SEP_TABLE = str.maketrans({c: "_" for c in SEPARATORS})
SEP_BYTES = bytes.maketrans(SEPARATORS.encode("ascii"), b"_" * len(SEPARATORS))
_fold_cache = {}


def fold(s):
    """Lower-case ASCII comparison form; separators become "_"."""
    if s.isascii():
        k = s.lower()
        if k.isalpha():
            return k  # most entries: one plain word
        return k.encode("ascii").translate(SEP_BYTES).decode("ascii")
    k = s.lower()
    table = dict(_SEP_TABLE)
    for ch in set(k):
        if ch >= "\x80":
            f = _fold_cache.get(ch)
            if f is None:
                f = SPECIAL_FOLD.get(ch)
                if f is None:
                    f = "".join(c for c in unicodedata.normalize("NFKD", ch)
                                if not unicodedata.combining(c))
                _fold_cache[ch] = f
            table[ord(ch)] = f
    return k.translate(table)


def term_key(term):
    """Folded form of a term: runs of separators collapse to one "_"."""
    k = fold(unicodedata.normalize("NFC", term.strip()))
    return "_".join(p for p in k.split("_") if p)


def read_tsv(path):
    """(line number, fields) of a term file; "#" starts a comment line."""
    rows = []
    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            rows.append((n, line.split("\t")))
    return rows


def _lang_files(terms_dir, suffix):
    """(lang, path) of the files <lang><suffix>, in language order."""
    out = []
    for name in sorted(os.listdir(terms_dir)):
        m = re.fullmatch(r"([a-z]{2})" + re.escape(suffix), name)
        if m:
            out.append((m.group(1), os.path.join(terms_dir, name)))
    return out


def curated_terms(terms_dir):
    """{lang: [(key, category, kind)]} of the files <lang>.tsv."""
    out = {}
    for lang, path in _lang_files(terms_dir, ".tsv"):
        got = []
        for n, f in read_tsv(path):
            if (len(f) not in (3, 4) or f[1] not in CATEGORIES or f[2] not in KINDS
                    or not term_key(f[0])):
                raise ValueError("%s:%d: want term, %s, %s[, note]"
                                 % (os.path.basename(path), n, "|".join(CATEGORIES),
                                    "|".join(KINDS)))
            # A cased term is the whole entry as written: "Chinks" is a slur
            # where "chinks" are gaps.
            key = unicodedata.normalize("NFC", f[0].strip()) if f[2] == "cased" else term_key(f[0])
            got.append((key, f[1], f[2]))
        out[lang] = got
    return out


def _word_reason(terms_dir, suffix):
    out = {}
    for lang, path in _lang_files(terms_dir, suffix):
        got = set()
        for n, f in read_tsv(path):
            if len(f) != 2 or not f[1].strip() or not term_key(f[0]):
                raise ValueError("%s:%d: want word<TAB>reason" % (os.path.basename(path), n))
            got.add(term_key(f[0]))
        out[lang] = sorted(got)
    return out


def allowed_words(terms_dir):
    """{lang: [folded word]} of <lang>.allow.tsv: inside these words a stem,
    prefix or compound hit is a false friend, in blocks of that language."""
    return _word_reason(terms_dir, ".allow.tsv")


def ordinary_terms(terms_dir):
    """{lang: [folded term]} of <lang>.ordinary.tsv: npm-list terms judged
    ordinary words of that language."""
    return _word_reason(terms_dir, ".ordinary.tsv")
