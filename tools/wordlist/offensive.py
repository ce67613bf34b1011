"""The offensive-entry filter: which entries of a block go, and which npm
terms hit entries that nothing has decided yet.

Only the curated terms (tools/terms/<lang>.tsv) and, in the English block,
the dictionaries' usage labels drop entries, and the terms of a language
apply only in the blocks of that language (langs.BLOCK_LANGS). Kinds:

    word      the whole entry, any part (split on "_ - ' ." and space) or
              run of parts, with the language's endings
    exact     the same, without endings
    cased     only the whole entry exactly as written, case and all
    entry     only the whole entry, with endings (an ordinary sense inside
              phrases and compounds: pussy_willow)
    prefix    a part that begins with it
    stem, compound   anywhere inside a part

A usage label yields to a row of en.ordinary.tsv (a reviewer found the
word ordinary). The allow-list of a language masks stem, prefix and compound hits inside its
words, in that language's blocks. Rules name the deciding kind and language
(word:en, part:en for a part or run of parts, entry:de, exact:nl,
prefix:ro, stem:en, compound:nl) or the usage label (label:...).

An npm term of a language that equals a whole entry of a block of that
language, or an inflected form of it, must be decided: by a curated drop of
that entry or by a row of <lang>.ordinary.tsv. undecided() names the rest.

    f = OffensiveFilter("tools/terms", node_modules="tools/node_modules")
    f.reason("Kankernegers", ("nl",))  ->  "compound:nl"
"""

import os
import re

from . import npm_terms
from .langs import BLOCK_LANGS
from .morphology import inflections
from .terms import (SEP_BYTES, allowed_words, curated_terms, fold, ordinary_terms,
                    term_key)

# The block whose usage labels apply: they come from English dictionaries.
LABEL_LANG = "en"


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
    """Lookup tables of one tuple of languages."""

    def __init__(self, entry, part, subs, prefixes, allow, npm, cased):
        self.cased_get = cased.get  # whole entry as written -> rule
        self.entry = entry          # folded whole entry -> rule
        self.part = part            # folded part or run of parts -> rule
        self.phrase_max = max([k.count("_") + 1 for k in part] or [1])
        self.subs = subs            # stem/compound key -> rule
        self.prefixes = prefixes    # prefix key -> rule
        self.allow = allow          # allowed words of these languages
        self.npm = npm              # form -> ((lang, npm term), ...) undecided
        # Separate expressions: each keeps the engine's scan for its first
        # characters, which a single alternation would lose.
        never = re.compile(r"(?!)")
        self.sub_search = (re.compile(_trie_regex(subs)) if subs else never).search
        pre = _trie_regex(prefixes) if prefixes else "(?!)"
        self.start_match = re.compile(pre).match          # the entry's start
        self.later_search = re.compile("_" + pre).search  # a later part's start
        self.entry_get = entry.get


class OffensiveFilter:
    def __init__(self, terms_dir, labelled=None, node_modules=None):
        if node_modules is None:
            node_modules = os.path.join(os.path.dirname(os.path.abspath(terms_dir)),
                                        "node_modules")
        self.node_modules = node_modules
        self.packages = npm_terms.read_packages(terms_dir)
        self.npm = npm_terms.npm_terms(node_modules, self.packages)
        self.curated = curated_terms(terms_dir)
        self.allow = allowed_words(terms_dir)
        self.ordinary = ordinary_terms(terms_dir)
        self.labelled = {}
        for word, label in sorted((labelled or {}).items()):
            k = term_key(word)
            if k:
                self.labelled.setdefault(k, "label:" + re.sub(r"\W+", "-", label.strip().lower()))
        self._tables = {}
        self._last_langs = self._last = None

    def versions(self):
        return [("npm", n, npm_terms.package_version(self.node_modules, n))
                for n in self.packages]

    # -- building

    def tables(self, langs):
        """The lookup tables of a tuple of languages, built on first use
        (build them before forking workers, so that they share them)."""
        t = self._tables.get(langs)
        if t is None:
            t = self._tables[langs] = self._build(langs)
        return t

    def _build(self, langs):
        # The first language of the tuple that has a term names the rule.
        entry, part, subs, prefixes, cased = {}, {}, {}, {}, {}
        for lang in langs:
            for key, _, kind in self.curated.get(lang, ()):
                if kind in ("word", "exact", "entry"):
                    forms = {key} if kind == "exact" else inflections(key, lang)
                    if kind == "exact" and "_" in key:
                        forms.add(key.replace("_", ""))
                    for f in sorted(forms):
                        entry.setdefault(f, "%s:%s" % (kind, lang))
                        if kind != "entry":
                            part.setdefault(f, "part:" + lang)
                elif kind == "cased":
                    cased.setdefault(key, "cased:" + lang)
                elif kind == "prefix":
                    prefixes.setdefault(key, "prefix:" + lang)
                else:
                    subs.setdefault(key, "%s:%s" % (kind, lang))
        if LABEL_LANG in langs:
            reviewed = set(self.ordinary.get(LABEL_LANG, ()))
            for k, rule in self.labelled.items():
                if k in reviewed:
                    continue
                entry.setdefault(k, rule)
                part.setdefault(k, rule)
        allow = sorted({a for lang in langs for a in self.allow.get(lang, ())})
        npm = {}
        for lang in langs:
            ordinary = set(self.ordinary.get(lang, ()))
            for key in sorted(self.npm.get(lang, ())):
                if key in ordinary:
                    continue
                for f in inflections(key, lang):
                    if f not in ordinary:
                        npm.setdefault(f, []).append((lang, key))
        npm = {f: tuple(v) for f, v in npm.items()}
        return _Tables(entry, part, subs, prefixes, allow, npm, cased)

    # -- matching

    def _key_tables(self, entry, langs):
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
                k = k.encode("ascii").translate(SEP_BYTES).decode("ascii")
        else:
            k = fold(entry)
        return k, t

    def reason(self, entry, langs):
        """Rule that drops `entry` in a block of `langs`, or None."""
        k, t = self._key_tables(entry, langs)
        return self._entry_rule(t, entry, k)

    def judge(self, entry, langs):
        """(rule, ()) for an entry that goes, (None, undecided()) for one
        that stays: both in one fold of the entry."""
        k, t = self._key_tables(entry, langs)
        r = self._entry_rule(t, entry, k)
        return (r, ()) if r is not None else (None, t.npm.get(k, ()))

    def _entry_rule(self, t, entry, k):
        """Rule of the entry as written (cased terms), else of its key `k`."""
        r = t.cased_get(entry)
        return r if r is not None else self._rule(t, k)

    def _rule(self, t, k):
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

    def undecided(self, entry, langs):
        """(lang, npm term) pairs that hit `entry` as a whole in a block of
        `langs` with no ordinary-word row; for an entry that stays."""
        k, t = self._key_tables(entry, langs)
        return t.npm.get(k, ())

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
            for a in t.allow:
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


def block_tables(f):
    """Build the tables of every block (before forking the workers)."""
    for langs in BLOCK_LANGS.values():
        f.tables(langs)
