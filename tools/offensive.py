"""Slurs and obscenities to keep out of the word list.

Terms come from several npm packages (read at composition time, not
committed) and from the curated lists in tools/terms/. An entry is excluded
when the whole entry, any of its parts (split on "_ - ' ." and space) or a
run of consecutive parts equals a term or an inflected form of one; when a
part begins with a prefix term; when a part holds a stem or compound term
anywhere, outside the allowed words; or when the entry or a part carries a
dictionary usage label. Everything is compared case- and accent-folded.

Rules, each naming the language whose term matched:
    list:<lang>      the whole entry is a packaged term
    part:<lang>      a part, or a run of parts, is a packaged term
    curated:<lang>   the entry or a part is a curated word, or begins with
                     a curated prefix
    stem:<lang>, compound:<lang>   a curated stem or compound inside a part
    label:<label>    a dictionary usage label

    f = OffensiveFilter("tools/terms")
    f.reason("Kankernegers", ("nl",))  ->  "compound:nl"
"""

import json
import os
import re
import unicodedata

from wordlist import text

# Every block is read by English speakers too, so English terms apply
# everywhere; a whole entry equal to a packaged term of any language goes
# as well.
EVERYWHERE = "en"

# The composer's table of letters that decomposition does not reduce to
# ASCII, and schwa, which terms may spell where entries never hold it.
SPECIAL_FOLD = {**text.SPECIAL_FOLD, "ə": "e"}
SEPARATORS = "-'. /!?\"\t"
_SEP_TABLE = str.maketrans({c: "_" for c in SEPARATORS})
_fold_cache = {}

# Inflectional endings added to whole-word terms: (for terms of 3 letters or
# more, more for terms of 5 letters or more). Short terms get few endings so
# that "spic" does not reach "spiced".
ENDINGS = {
    "en": (("s", "es"),
           ("s", "es", "d", "ed", "er", "ers", "ing", "y", "ies")),
    "nl": (("s",),
           ("s", "e", "en", "je", "jes", "tje", "tjes", "etje", "er", "ers")),
    "de": (("s",),
           ("s", "e", "en", "n", "er", "ern", "es", "in", "innen", "chen")),
    "sv": (("s", "en", "et", "ar", "arna", "er", "ene", "erne"),
           ("s", "e", "en", "et", "er", "ar", "or", "na", "ne", "arna", "orna",
            "erna", "ens", "ets", "a", "n", "ns")),
    "no": (("s", "en", "et", "ar", "arna", "er", "ene", "erne"),
           ("s", "e", "en", "et", "er", "ene", "ane", "a", "ar", "erne", "ens",
            "ets")),
    "da": (("s", "en", "et", "ar", "arna", "er", "ene", "erne"),
           ("s", "e", "en", "et", "er", "ere", "erne", "ens", "ets", "ne")),
    "fi": (("a", "n", "t"),
           ("a", "n", "t", "in", "en", "ja", "ia", "ssa", "sta", "lla", "lta",
            "lle", "ksi", "na", "ni", "si", "mme", "nne", "ien", "iin", "ille",
            "ista", "issa", "ilta", "illa", "ineen", "jen", "ta")),
    "hu": (("k", "t"),
           ("k", "t", "ok", "ek", "ak", "ot", "et", "at", "nak", "nek", "ban",
            "ben", "ba", "be", "bol", "rol", "tol", "ra", "re", "val", "vel",
            "ja", "je", "ka", "ke", "i", "os", "es", "as", "om", "od", "kat",
            "ket", "okat", "eket", "ul")),
    "ro": (("e", "i"),
           ("e", "i", "a", "ul", "ului", "ei", "ii", "ile", "ele", "elor",
            "ilor", "uri", "urile", "urilor", "lor", "u", "ica", "ita")),
    "pt": (("s", "es"), ("s", "es", "inha", "inho", "ao", "oes", "ona")),
    "es": (("s", "es"), ("s", "es", "ito", "ita", "azo", "on", "ona")),
    "ca": (("s", "es"), ("s", "es", "ot", "ots", "eta", "etes")),
    "fr": (("s", "x"), ("s", "x", "e", "es")),
    "it": (("s",), ("s",)),
}
# Italian plurals change the final vowel.
IT_PLURAL = {"o": "i", "a": "e", "e": "i"}

KINDS = ("word", "exact", "prefix", "stem", "compound")

GLIN_LANGS = {
    "danish": "da", "dutch": "nl", "english": "en", "finnish": "fi",
    "french": "fr", "german": "de", "hungarian": "hu", "italian": "it",
    "norwegian": "no", "portuguese": "pt", "spanish": "es", "swedish": "sv",
}
LANGS = ("ro", "pt", "nl", "en", "de", "fr", "it", "es", "sv", "no", "da",
         "fi", "hu", "ca")


_SEP_BYTES = bytes.maketrans(SEPARATORS.encode("ascii"), b"_" * len(SEPARATORS))


def fold(text):
    """Lower-case ASCII comparison form; separators become "_"."""
    if text.isascii():
        k = text.lower()
        if k.isalpha():
            return k  # most entries: one plain word
        return k.encode("ascii").translate(_SEP_BYTES).decode("ascii")
    k = text.lower()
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


def inflections(key, lang):
    """The term and its inflected forms in `lang` (for whole-word terms)."""
    forms = {key}
    if "_" in key or len(key) < 3:
        return forms
    short, long_ = ENDINGS.get(lang, (("s",), ("s",)))
    if len(key) == 3 and lang in ("sv", "no", "da"):
        short = ("s",)  # "pik" + "en" is Norwegian "the girl"
    forms.update(key + e for e in (short + long_ if len(key) >= 5 else short))
    if lang == "en" and key.endswith("y") and len(key) >= 4:
        forms.add(key[:-1] + "ies")
    if lang == "it" and key[-1] in IT_PLURAL and len(key) >= 4:
        forms.add(key[:-1] + IT_PLURAL[key[-1]])
    if lang == "ro" and key[-1] in "aeiu" and len(key) >= 4:
        # Romanian endings replace a final vowel: curva, curve, curvele.
        forms.update(key[:-1] + e for e in long_)
    return forms


# ---------------------------------------------------------------- npm lists

def _js_unescape(s):
    def one(m):
        e = m.group(1)
        if len(e) > 1:
            return chr(int(e[1:], 16))
        return {"n": "\n", "t": "\t", "r": "\r"}.get(e, e)
    return re.sub(r"\\(u[0-9a-fA-F]{4}|x[0-9a-fA-F]{2}|.)", one, s)


def _js_strings(text):
    """String literals of a JavaScript source, in order."""
    return [_js_unescape(m.group(1) if m.group(1) is not None else m.group(2))
            for m in re.finditer(r'"((?:[^"\\\n]|\\.)*)"|\'((?:[^\'\\\n]|\\.)*)\'', text)]


def _strip_js_comments(text):
    text = re.sub(r"/\*.*?\*/", "", text, flags=re.S)
    return re.sub(r"^\s*//.*$", "", text, flags=re.M)


def _read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def _naughty_words(d):
    out = {}
    for lang in LANGS:
        p = os.path.join(d, lang + ".json")
        if os.path.exists(p):
            out[lang] = json.loads(_read(p))
    return out


def _glin(d):
    text = _read(os.path.join(d, "dist", "index.js"))
    out = {}
    for m in re.finditer(r"^// \.\./\.\./shared/dictionaries/(\w+)\.json\n"
                         r"var \w+ = \{\s*words: \[(.*?)\]", text, re.M | re.S):
        lang = GLIN_LANGS.get(m.group(1).lower())
        if lang:
            out[lang] = _js_strings(m.group(2))
    return out


def _2toad(d):
    text = _read(os.path.join(d, "dist", "data", "profane-words.js"))
    out = {}
    for m in re.finditer(r'\[\s*"([a-z]{2})",\s*\[(.*?)\],?\s*\]', text, re.S):
        if m.group(1) in LANGS:
            out[m.group(1)] = _js_strings(m.group(2))
    return out


def _cuss(d):
    out = {}
    for lang, name in (("en", "index"), ("es", "es"), ("fr", "fr"),
                       ("it", "it"), ("pt", "pt"), ("pt", "pt-pt")):
        text = _read(os.path.join(d, name + ".js"))
        body = text[text.index("= {") + 3:text.rindex("}")]
        terms = []
        for line in body.splitlines():
            m = re.match(r"\s*(?:'((?:[^'\\]|\\.)*)'|\"([^\"]*)\"|([^\s:'\"]+))\s*:\s*(\d)", line)
            # Rating 0 marks words the package itself deems probably clean
            # ("african", "adult"); 1 and 2 are likely or sure profanities.
            if m and int(m.group(4)) >= 1:
                terms.append((m.group(1) or m.group(2) or m.group(3)).replace("\\'", "'"))
        out.setdefault(lang, []).extend(terms)
    return out


def _google(d):
    out = {}
    for lang in ("en", "es", "fr"):
        with open(os.path.join(d, "data", lang + ".txt"), encoding="utf-8") as f:
            out[lang] = [l.strip() for l in f if l.strip()]
    return out


def _bad_words_next(d):
    """Its lists are hex-encoded JSON; "*" marks a wildcard end, "+" a
    repeatable letter and "_" a separator."""
    out = {}
    for lang in ("en", "de", "es", "fr"):
        text = _read(os.path.join(d, "lib", lang + ".cjs"))
        h = re.search(r"dd\('([0-9A-Fa-f]+)'\)", text).group(1)
        out[lang] = json.loads(bytes.fromhex(h).decode("utf-8"))["words"]
    return out


def _french(d):
    return {"fr": json.loads(_read(os.path.join(d, "dist", "array.js"))
                             .split("=", 1)[1].strip().rstrip(";"))}


def _italian(d):
    return {"it": _js_strings(_read(os.path.join(d, "lib", "array.js")))}


def _allprofanity(d):
    out = {}
    for name, lang in (("english", "en"), ("french", "fr"), ("german", "de"),
                       ("spanish", "es"), ("brazilian", "pt")):
        text = _read(os.path.join(d, "dist", "languages", name + "-words.js"))
        body = _strip_js_comments(text)
        body = body[body.index("["):body.rindex("]")]
        out[lang] = _js_strings(body)
    return out


def _badwords_list(d):
    return {"en": _js_strings(_read(os.path.join(d, "lib", "array.js")))}


def _json_file(*path):
    def read(d):
        data = json.loads(_read(os.path.join(d, *path)))
        return {"en": list(data)}  # a list, or a dict keyed by the terms
    return read


# How each package's per-language term lists are found.
READERS = {
    "naughty-words": _naughty_words, "glin-profanity": _glin,
    "@2toad/profanity": _2toad, "cuss": _cuss,
    "@coffeeandfun/google-profanity-words": _google,
    "bad-words-next": _bad_words_next, "french-badwords-list": _french,
    "italian-badwords-list": _italian, "allprofanity": _allprofanity,
    "badwords-list": _badwords_list,
    "profane-words": _json_file("words.json"),
    "leo-profanity": _json_file("dictionary", "default.json"),
    "censor-sensor": _json_file("locales", "en.json"),
    "swearjar": _json_file("lib", "config", "en_US.json"),
}


def package_terms(node_modules, name):
    """{lang: [(key, kind)]} of one npm package, folded."""
    d = os.path.join(node_modules, name)
    if not os.path.isdir(d):
        raise FileNotFoundError("npm package %s is not installed in %s (tools/install-deps.sh)"
                                % (name, node_modules))
    raw = READERS[name](d)
    out = {}
    for lang, terms in raw.items():
        got = []
        for t in terms:
            kind = "word"
            if name == "bad-words-next":
                # Its wildcards reach far ("*niger*", "vogeln*" in
                # "Vogelnest"): read each pattern as the word it names;
                # the curated stems cover the strong ones.
                t = re.sub(r"(.)\+", r"\1", t).replace("_", " ").strip("*")
            k = term_key(t)
            if k and re.fullmatch(r"[a-z0-9_]+", k):
                got.append((k, kind))
        out[lang] = got
    return out


def package_version(node_modules, name):
    with open(os.path.join(node_modules, name, "package.json"), encoding="utf-8") as f:
        return json.load(f)["version"]


# ---------------------------------------------------------------- curated lists

def read_tsv(path):
    """Rows of a term file: tab-separated fields, "#" starts a comment line."""
    rows = []
    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            rows.append((n, line.split("\t")))
    return rows


def curated_terms(terms_dir):
    """{lang: [(key, kind, category, own)]} from terms/<lang>.tsv; `own`
    (a fourth column "own") keeps a term to blocks of its language, for
    English stems that other languages' words hold ("slut" in Swedish)."""
    out = {}
    for name in sorted(os.listdir(terms_dir)):
        m = re.fullmatch(r"([a-z]{2})\.tsv", name)
        if not m:
            continue
        got = []
        for n, f in read_tsv(os.path.join(terms_dir, name)):
            if (len(f) not in (3, 4) or f[1] not in ("slur", "obscene")
                    or f[2] not in KINDS or f[3:] not in ([], ["own"])):
                raise ValueError("%s:%d: want term, slur|obscene, %s[, own]"
                                 % (name, n, "|".join(KINDS)))
            got.append((term_key(f[0]), f[2], f[1], len(f) == 4))
        out[m.group(1)] = got
    return out


def read_allow(terms_dir):
    """Allowed strings: a stem, prefix or compound hit that lies inside one
    of them is a false friend."""
    path = os.path.join(terms_dir, "allow.tsv")
    allow = []
    for n, f in read_tsv(path):
        if len(f) != 2 or not f[1].strip():
            raise ValueError("allow.tsv:%d: want word<TAB>reason" % n)
        allow.append(term_key(f[0]))
    return sorted(set(allow))


# ---------------------------------------------------------------- the filter

def _trie_regex(words):
    """One regular expression for a set of literal strings, shaped as a
    trie so that the engine does not try every alternative in turn."""
    trie = {}
    for w in words:
        node = trie
        for ch in w:
            node = node.setdefault(ch, {})
        node[""] = True

    def emit(node):
        alts = []
        end = "" in node
        for ch in sorted(k for k in node if k):
            alts.append(re.escape(ch) + emit(node[ch]))
        if not alts:
            return ""
        body = alts[0] if len(alts) == 1 else "(?:" + "|".join(alts) + ")"
        return "(?:" + body + ")?" if end else body

    return emit(trie)


class _Tables:
    """Lookup tables for one tuple of languages."""

    def __init__(self, entry, part, phrase_max, subs, prefixes):
        self.entry = entry          # folded whole entry -> rule
        self.part = part            # folded part or run of parts -> rule
        self.phrase_max = phrase_max
        self.subs = subs            # stem/compound key -> rule
        self.prefixes = prefixes    # prefix key -> rule
        # Separate expressions: each keeps the engine's scan for its first
        # characters, which a single alternation would lose.
        never = re.compile(r"(?!)")
        self.sub_rx = re.compile(_trie_regex(subs)) if subs else never
        pre = _trie_regex(prefixes) if prefixes else "(?!)"
        self.start_rx = re.compile(pre)         # at the entry's start
        self.later_rx = re.compile("_" + pre)   # at a later part's start
        self.entry_get = entry.get
        self.sub_search = self.sub_rx.search
        self.start_match = self.start_rx.match
        self.later_search = self.later_rx.search


class OffensiveFilter:
    def __init__(self, terms_dir, labelled=None, node_modules=None):
        self.terms_dir = terms_dir
        if node_modules is None:
            node_modules = os.path.join(os.path.dirname(os.path.abspath(terms_dir)),
                                        "node_modules")
        self.node_modules = node_modules
        self.packages = read_packages(terms_dir)
        # (lang, key, kind, rule family, own language's blocks only)
        self.terms = []
        for name in self.packages:
            for lang, terms in package_terms(node_modules, name).items():
                for key, kind in terms:
                    self.terms.append((lang, key, kind, "list", False))
        for lang, terms in curated_terms(terms_dir).items():
            for key, kind, _, own in terms:
                self.terms.append((lang, key, kind, "curated", own))
        self.labelled = {}
        for word, label in sorted((labelled or {}).items()):
            k = term_key(word)
            if k:
                self.labelled.setdefault(k, "label:" + re.sub(r"\W+", "-", label.strip().lower()))
        self.allow = read_allow(terms_dir)
        self._tables = {}
        self._last_langs = self._last = None

    def versions(self):
        return [("npm", n, package_version(self.node_modules, n)) for n in self.packages]

    # -- building

    def tables(self, langs):
        """The lookup tables of a tuple of languages, built on first use
        (build them before forking workers, so that they share them)."""
        t = self._tables.get(langs)
        if t is None:
            t = self._tables[langs] = self._build(langs)
        return t

    def _build(self, langs):
        own = list(dict.fromkeys(tuple(langs) + (EVERYWHERE,)))
        order = {l: i for i, l in enumerate(own)}

        def rank(lang):
            return order.get(lang, len(own) + LANGS.index(lang) if lang in LANGS else 99)

        # Sorted so that a term of the block's own languages names the rule,
        # curated before list only where the languages tie.
        terms = sorted(self.terms, key=lambda t: (rank(t[0]), t[3] != "curated", t[1], t[2]))
        entry, part, subs, prefixes = {}, {}, {}, {}
        phrase_max = 1
        for lang, key, kind, family, own in terms:
            mine = lang in order
            if (own and lang not in langs) or (family == "curated" and not mine):
                # Packaged terms of any language go as whole entries; the
                # curated ones are judged for their own language only
                # (Romanian "curva" is Portuguese for curve).
                continue
            if kind in ("word", "exact"):
                # Other languages' terms only as they stand: their endings
                # would reach ordinary words here (Dutch "negeren").
                forms = inflections(key, lang) if kind == "word" and mine else {key}
                if "_" in key:
                    forms.add(key.replace("_", ""))
                whole = ("curated:" if family == "curated" else "list:") + lang
                for f in forms:
                    entry.setdefault(f, whole)
                    if mine:
                        part.setdefault(f, ("curated:" if family == "curated" else "part:") + lang)
                        phrase_max = max(phrase_max, f.count("_") + 1)
            elif mine and kind == "prefix":
                prefixes.setdefault(key, ("curated:" if family == "curated" else "stem:") + lang)
            elif mine:
                rule = ("compound:" if kind == "compound" else "stem:") + lang
                subs.setdefault(key, rule)
        for k, rule in self.labelled.items():
            entry.setdefault(k, rule)
            part.setdefault(k, rule)
            phrase_max = max(phrase_max, k.count("_") + 1)
        return _Tables(entry, part, phrase_max, subs, prefixes)

    # -- matching

    def reason(self, entry, langs):
        """Rule that excludes `entry` in a block of `langs`, or None."""
        # Called millions of times: the tables of the last tuple are kept
        # (hashing a tuple of ten codes costs more than the lookups), and
        # fold()'s fast path is inlined.
        if langs is self._last_langs:
            t = self._last
        else:
            t = self._last = self.tables(tuple(langs))
            self._last_langs = langs
        if entry.isascii():
            k = entry.lower()
            if not k.isalpha():
                k = k.encode("ascii").translate(_SEP_BYTES).decode("ascii")
        else:
            k = fold(entry)
        r = t.entry_get(k)
        if r is not None:
            return r
        if "_" in k:
            r = self._parts_rule(t, k)
            if r is not None:
                return r
            if t.later_search(k):
                return self._substring_rule(t, k)
        if t.sub_search(k) or t.start_match(k):
            return self._substring_rule(t, k)
        return None

    def _parts_rule(self, t, k):
        """Rule of a part, or of a run of parts, of a multi-part key."""
        parts = [p for p in k.split("_") if p]
        part = t.part
        for p in parts:
            r = part.get(p)
            if r is not None:
                return r
        n = len(parts)
        for size in range(2, min(n, t.phrase_max) + 1):
            for i in range(n - size + 1):
                r = part.get("_".join(parts[i:i + size]))
                if r is not None:
                    return r
        return None

    def _substring_rule(self, t, k):
        """Rule of the first stem, compound or prefix hit in `k` that no
        allowed word covers, or None."""
        for p in k.split("_"):
            if not p:
                continue
            masks = []
            for a in self.allow:
                i = p.find(a)
                while i >= 0:
                    masks.append((i, i + len(a)))
                    i = p.find(a, i + 1)
            for i in range(len(p)):
                for j in range(i + 1, len(p) + 1):
                    s = p[i:j]
                    rule = t.subs.get(s)
                    if rule is None and i == 0:
                        rule = t.prefixes.get(s)
                    if rule is not None and not any(a <= i and j <= b for a, b in masks):
                        return rule
        return None


def read_packages(terms_dir):
    """Package names of npm-packages.txt (lines "name@version")."""
    names = []
    with open(os.path.join(terms_dir, "npm-packages.txt"), encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line and not line.startswith("#"):
                name = line.rsplit("@", 1)[0]
                if name not in READERS:
                    raise ValueError("npm-packages.txt: no reader for " + name)
                names.append(name)
    return names
