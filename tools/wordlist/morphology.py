"""Inflected forms of a folded term in its language, for the kinds that
take endings (word, entry) and for the npm terms' candidate hits.

Every extra form is a chance to hit an ordinary word, so short terms get
few endings ("spic" must not reach "spiced"), and a reviewer that needs a
form made here adds it as an exact row.
"""

VOWELS = frozenset("aeiouy")

# (endings of terms of 3 or 4 letters, more endings of terms of 5 letters
# or more).
ENDINGS = {
    # English -er forms are agent nouns, new words (retarder): not here.
    "en": (("s",), ("ed", "ing", "ings", "y")),
    "nl": (("s",),
           ("e", "en", "je", "jes", "tje", "tjes", "etje", "er", "ers")),
    "de": (("s",),
           ("e", "en", "n", "er", "ern", "es", "in", "innen", "chen")),
    "sv": (("s", "en", "et", "ar", "arna", "er", "ene", "erne"),
           ("e", "or", "na", "ne", "orna", "erna", "ens", "ets", "a", "n", "ns")),
    "no": (("s", "en", "et", "ar", "arna", "er", "ene", "erne"),
           ("e", "ane", "a", "ens", "ets")),
    "da": (("s", "en", "et", "ar", "arna", "er", "ene", "erne"),
           ("e", "ere", "ens", "ets", "ne")),
    "fi": (("a", "n", "t"),
           ("in", "en", "ja", "ia", "ssa", "sta", "lla", "lta", "lle", "ksi",
            "na", "ni", "si", "mme", "nne", "ien", "iin", "ille", "ista",
            "issa", "ilta", "illa", "ineen", "jen", "ta")),
    "hu": (("k", "t"),
           ("ok", "ek", "ak", "ot", "et", "at", "nak", "nek", "ban", "ben",
            "ba", "be", "bol", "rol", "tol", "ra", "re", "val", "vel", "ja",
            "je", "ka", "ke", "i", "os", "es", "as", "om", "od", "kat", "ket",
            "okat", "eket", "ul")),
    "ro": (("e", "i"),
           ("a", "ul", "ului", "ei", "ii", "ile", "ele", "elor", "ilor",
            "uri", "urile", "urilor", "lor", "u", "ica", "ita")),
    "pt": (("s", "es"), ("inha", "inho", "ona", "inhas", "inhos")),
    "es": (("s", "es"), ("ito", "ita", "azo", "on", "ona", "itos", "itas")),
    "ca": (("s", "es"), ("ot", "ots", "eta", "etes")),
    "fr": (("s", "x"), ("e", "es")),
    "it": (("s",), ("s",)),
}
# Nordic three-letter terms take only -s: "pik" + "en" is Norwegian "the girl".
SHORT_ONLY_S = ("sv", "no", "da")
# Endings that replace a final e or a ({lang: {final: endings}}): Swedish
# hora, horor; Norwegian fitte, fitter; Finnish huora, huoria; English
# wanker, wanking.
DROP_FINAL = {
    "sv": {"a": ("or", "orna", "ors", "an", "ans"), "e": ("ar", "arna", "ars", "en", "ens")},
    "no": {"e": ("er", "ene", "a", "ers")},
    "da": {"e": ("er", "erne", "ers")},
    "fi": {"a": ("ia", "ien", "iin", "ille", "illa", "ilta", "issa", "ista",
                 "ineen", "it"),
           "e": ("ia", "ien", "iin", "ille", "illa", "ilta", "issa", "ista")},
    "en": {"e": ("ing", "ings", "ed")},
}
# Languages whose endings that begin with a vowel do not follow a final
# vowel (those forms come from DROP_FINAL).
NO_VOWEL_RUN = ("sv", "no", "da", "en")
# Gender and number by the final vowel, for terms of 4 letters or more.
FINAL_SWAP = {
    "it": {"o": ("a", "i", "e"), "a": ("e", "i"), "e": ("i",)},
    "es": {"o": ("a", "os", "as"), "a": ("as",)},
    "pt": {"o": ("a", "os", "as"), "a": ("as",)},
    "ca": {"o": ("os",), "a": ("es",)},  # not cabra from cabro
}
# English consonant doubling of a short word: gap, gapping.
EN_DOUBLING = frozenset("bdgklmnprtz")

# German verbs: prefixes that put ge- between themselves and the stem
# (durchgevögelt), and prefixes that take no ge- (verfickt).
DE_SEPARABLE = ("ab", "an", "auf", "aus", "durch", "ein", "herum", "rum",
                "rein", "weg", "zu")
DE_INSEPARABLE = ("be", "ver", "zer", "er", "ent")
DE_ADJ = ("", "e", "en", "er", "es", "em")


def word_forms(w, lang):
    """A one-part term and its inflected forms."""
    forms = {w}
    if len(w) < 3:
        return forms
    short, long_ = ENDINGS.get(lang, (("s",), ()))
    if len(w) == 3 and lang in SHORT_ONLY_S:
        short = ("s",)
    endings = short + long_ if len(w) >= 5 else short
    if w[-1] in VOWELS and lang in NO_VOWEL_RUN:
        endings = tuple(e for e in endings if e[0] not in VOWELS)
    forms.update(w + e for e in endings)
    drop = DROP_FINAL.get(lang, {}).get(w[-1])
    if drop and len(w) >= (5 if lang == "en" else 4):
        forms.update(w[:-1] + e for e in drop)
    swap = FINAL_SWAP.get(lang, {}).get(w[-1])
    if swap and len(w) >= 4:
        forms.update(w[:-1] + e for e in swap)
    if lang == "en":
        forms |= _english(w)
    elif lang == "de":
        forms |= _german(w)
    elif lang == "ro" and w[-1] in "aeiu" and len(w) >= 4:
        # Romanian endings replace a final vowel: curva, curve, curvele.
        forms.update(w[:-1] + e for e in short + long_)
    elif lang in ("es", "pt", "ca") and w[-1] not in VOWELS and len(w) >= 4:
        forms.update(w + e for e in ("a", "as", "es"))  # maricón, maricona
    elif lang == "pt" and w.endswith("ao") and len(w) >= 5:
        forms.update(w[:-2] + e for e in ("oes", "aes", "ona", "onas"))
    elif lang == "fr" and len(w) >= 4:
        if w.endswith("eur") or w.endswith("eux"):
            forms.update(w[:-1] + e for e in ("se", "ses"))
        elif w[-1] == "n":
            forms.update(w + e for e in ("ne", "nes"))
    return forms


def _english(w):
    forms = set()
    if w.endswith(("s", "x", "z", "ch", "sh")):
        forms.add(w + "es")
    if w.endswith("y") and len(w) >= 4 and w[-2] not in VOWELS:
        forms.add(w[:-1] + "ies")
    if w.endswith("e"):
        forms.add(w + "y")  # dykey
        if len(w) >= 5:
            forms.add(w + "d")
    if len(w) == 3 and w[-1] in EN_DOUBLING and w[-2] in VOWELS and w[0] not in VOWELS:
        forms.update(w + w[-1] + e for e in ("ing", "ed", "y"))
    return forms


def _german(w):
    """Verb forms of an infinitive: present, past, -nd forms, participles,
    also after a prefix."""
    if len(w) < 5:
        return set()
    if w.endswith(("eln", "ern")):
        stem = w[:-1]       # vögeln: vögel-t
    elif w.endswith("en"):
        stem = w[:-2]
    else:
        return set()
    te = "et" if stem[-1] in "dt" else "t"
    finite = {stem + e for e in ("e", "st", te, te + "e", te + "en", te + "est",
                                 te + "et")}
    finite |= {w + "d" + e for e in DE_ADJ}            # fickend, fickende
    past = {stem + te + e for e in DE_ADJ}
    ge = {"ge" + p for p in past}                       # gefickt, gefickte
    forms = finite | ge
    for p in DE_SEPARABLE:
        forms.add(p + w)
        forms.update(p + f for f in ge)
        forms.update(p + w + "d" + e for e in DE_ADJ)
    for p in DE_INSEPARABLE:
        forms.add(p + w)
        forms.update(p + f for f in past)
    return forms


def inflections(key, lang):
    """The folded term and its inflected forms in `lang`. A term of several
    parts inflects its last part (half_bastards), written apart or joined."""
    if "_" not in key:
        return word_forms(key, lang)
    head, _, last = key.rpartition("_")
    forms = set()
    joined = head.replace("_", "")
    for f in word_forms(last, lang):
        forms.add(head + "_" + f)
        forms.add(joined + f)
    return forms
