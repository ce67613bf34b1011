"""Cleaning of the sources' words into entries, one rule set per block."""

import re

from .text import LETTERS, MAX_LEN, fold_ascii, valid_entry


def lower_initial(word):
    """Lower-case a leading capital; None when a later letter is upper case.

    Outside the English list every entry begins in lower case, and words with
    inner capitals are abbreviations or brand names, which make poor words.
    """
    rest = word[1:]
    if rest.isascii():
        if rest != rest.lower():
            return None
    elif not rest.islower() and any(c.isupper() for c in rest):
        return None
    return word[:1].lower() + rest


def clean_foreign(word, keep=frozenset(), punct=""):
    """Lower-case, fold to ASCII (except `keep`) and allow only `punct`."""
    if word.isascii() and word.isalpha() and word.islower():
        return word if len(word) <= MAX_LEN else None  # most words: as they are
    w = lower_initial(word.strip())
    if not w:
        return None
    w = fold_ascii(w, keep)
    if w is None or not valid_entry(w):
        return None
    allowed = LETTERS.union(punct) if punct else LETTERS
    if not allowed.issuperset(w):
        return None
    return w


_space_run = re.compile(r"\s+")
_initials = re.compile(r"[A-Z]_[A-Z]")
_formula = re.compile(r"[A-Za-z][0-9]")
# A possessive glued to the next word: "snipe'sbill", "jews'harp", and
# en_ZA's "Zellick'sF", a line whose flags lack their "/".
_glued_possessive = re.compile(r"[A-Za-z]'s[A-Za-z]|[a-z]s'[a-z]{3}")
# A part of three letters or more that begins in lower case and holds a
# capital: abbreviations and brands ("mmHg", "iPod"), words glued together
# ("argumentMaths"), prefixes on names ("proAfrican") and accent codes
# ("vCeskd" for "Česk"). Unit symbols of two letters ("pH", "dB") stay.
_inner_capital = re.compile(r"(?:^|[_\-'./ ])[a-z](?=[A-Za-z]{2})[a-z]*[A-Z]")
# Spellings with a stress mark or an accent code, beside the same word
# without it in the same sources. No rule tells them from transliterations such as "Qur'an"
# or "Hawai'i", so they are named.
STRESS_MARKED = frozenset(["betra'ying", "trans'mute", "she'ol", "Jed'dah",
                           "monti'culi", "Landsm'al"])


def clean_english(word):
    """English entry: ASCII, words of a phrase joined by "_"."""
    w = _space_run.sub("_", word.strip())
    w = fold_ascii(w)
    if not w or not valid_entry(w) or " " in w:
        return None
    if w[-1] in "_-'" or "__" in w or "_-" in w or "-_" in w:
        return None  # a trailing "'" is a plural possessive
    if w.endswith("'s") or w in STRESS_MARKED:
        return None  # possessives ("men's", "New_Year's"); the plain word is there
    # All-capital abbreviations ("AAA", "NASA") and lone capitals make poor words,
    # and so do initials and letter names ("A-bomb", "O'Brien", "J._Edgar_Hoover",
    # GCIDE's "A_B_C" and abbreviated genus names "C_aestivus").
    if w[0].isupper() and (len(w) == 1 or w[1].isupper() or w[1] in "-'."
                           or _initials.match(w)):
        return None
    # A letter directly followed by a digit: chemical formulas ("C10H18O2").
    if _formula.search(w):
        return None
    # Glued possessives and mixed-case parts (see above).
    if _glued_possessive.search(w) or _inner_capital.search(w):
        return None
    return w


_idiom = re.compile(r"(to|a|an) [a-z]", re.I)
_acute_e = re.compile(r"(?<=[A-Za-z])'(?=e)(?!er\b)|(?<![A-Za-z'])'(?=[eE])(?![Ee]m\b)")
_acute_after_initial = re.compile(r"[A-Z]'[aiouy]")
# A stress mark: "'" after a stressed syllable ("Fres'nel' lan'tern",
# "Par'a"), unlike an apostrophe: a possessive, "n't", "'ll", "'un", or an
# elision after one letter ("d'", "o'").
_stress = re.compile(r"(?<=[A-Za-z]{2})'(?=[a-rt-zA-RT-Z])(?!(?:t|ll|ve|re|m|d|un|n)\b)"
                     r"|(?<=[A-Za-z][A-Za-rt-z])'(?=[\s-]|$)")
# WordNet's adjective markers, glued to GCIDE headwords that list synonyms
# ("borderingprenominal", "deadprenominal").
_glued_marker = re.compile(r"[a-z](?:prenominal|postnominal|predicative)\b")


def split_word(h, known_lower):
    """Whether the spaces of a GCIDE headword split one word ("Analo
    gously", "Re coverance"): joined it is a known word, and it has parts
    of three letters or more, none of them a known word ("so so" stays)."""
    parts = h.lower().split()
    long = [p for p in parts if len(p) > 2]
    return (len(parts) > 1 and long and "".join(parts) in known_lower
            and not any(p in known_lower for p in long))


def gcide_headword(h, known, known_lower=frozenset()):
    """A GCIDE headword as an English candidate, or None. `known_lower`:
    the other sources' words in lower case."""
    h = h.strip()
    if _idiom.match(h):
        return None  # idioms ("to hark back", "a dark horse"), not terms
    if _glued_marker.search(h) or split_word(h, known_lower):
        return None
    if "'" in h and h not in known:
        # GCIDE writes an acute e as "'e" ("Caf'e", "'Eclair", "Tiers
        # 'etat"); "e'er" and "'em" are contractions. After an apostrophe
        # the mark doubles it: "Coup d''etat".
        h = _acute_e.sub("", h).replace("''", "'")
        if h not in known:
            h = _stress.sub("", h)
        # The same mark on another vowel after a first capital ("C'ordoba"),
        # where the plain word is known as written ("T'other" stays).
        if _acute_after_initial.match(h) and h.replace("'", "", 1) in known:
            h = h.replace("'", "", 1)
    # GCIDE capitalises every headword; keep a capital only for known names
    # and for headwords with further capitals.
    if (h[:1].isupper() and h not in known
            and not any(c.isupper() for c in h[1:])):
        h = h[:1].lower() + h[1:]
    return h


# Letters that Latin-1 text read as code page 437 and cut down to ASCII
# becomes: é to Θ to "T", è to Φ to "F", ä to Σ to "S", â to Γ to "G",
# ê to Ω to "O".
_CP437_GARBLED = {"T": "é", "F": "è", "S": "ä", "G": "â", "O": "ê"}
_garbled = re.compile(r"(?<=[A-Za-z])[TFSGO](?=[a-z]|$)")


def without_garbled_copies(words):
    """`words` without the garbled copies of its accented words. The medical
    list holds some words twice, once as "cérébrale" and once garbled as
    "cTrTbrale"; a capital that stands for an accented letter is known by
    the accented word being in the list too ("AccuTech" stays)."""
    have = set(words)
    out = []
    for w in words:
        if _garbled.search(w):
            accented = _garbled.sub(lambda m: _CP437_GARBLED[m.group()], w)
            if accented in have:
                continue
        out.append(w)
    return out


_parts = re.compile(r"[_-]")
_alpha = re.compile(r"[A-Za-z]+")


def phrase_words(pool):
    """Words that occur only inside multi-word or hyphenated entries."""
    lower = {w.lower() for w in pool}
    found = set()
    for w in pool:
        if "_" in w or "-" in w:
            for part in _parts.split(w):
                if _alpha.fullmatch(part) and part.lower() not in lower:
                    found.add(part)
    return {w for w in (clean_english(p) for p in found) if w}
