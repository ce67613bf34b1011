"""Figures of the list as built, and data/README.md from its template."""

import json
import os
import string

from .blocks import EN_CAP, EN_HEAD, EN_PART_MEANS, OTHER_CAP, TARGETS
from .langs import BLOCKS
from .selection import T_BOUND
from .text import DIGITS, MAX_LEN, blen

TEMPLATE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "readme.md.in")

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
    chars["digit"] = sum(1 for e in entries if not DIGITS.isdisjoint(e))
    chars["utf8_entries"] = sum(1 for e in entries if not e.isascii())
    chars["utf8_letters"] = sum(1 for e in entries if not e.isascii()
                                for c in e if ord(c) > 127)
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
        bl = [blen(e) for e in b]
        size = sum(bl) + len(bl)
        rows.append({"block": name, "first_entry": start,
                     "last_entry": start + len(b) - 1, "count": len(b),
                     "first_byte": pos, "last_byte": pos + size - 1,
                     "share": size / n_bytes, "mean": sum(bl) / len(bl),
                     "min": min(bl), "max": max(bl),
                     "repeats": len(b) - len(set(b)),
                     "utf8": sum(1 for e in b if not e.isascii()),
                     "first": b[:3], "last": b[-1]})
        start += len(b)
        pos += size
    fig["blocks"] = rows
    return fig


# ---------------------------------------------------------------- README

# Each source's licence as its Debian copyright file states it, and, where
# it offers a choice, the one under which the list uses it.
SCOWL = ("Kevin Atkinson's permission notice (copyright and permission notice "
         "kept in all copies), bundling the WordNet 1.6 licence, the UKACD "
         "notice (its text verbatim), the Ispell BSD licence (clause 4 removed) "
         "and public-domain lists (Moby, ENABLE, 12Dicts, Kelk)")
LICENCES = {
    "wamerican-insane": SCOWL,
    "wbritish-insane": SCOWL,
    "wcanadian-insane": SCOWL,
    "hunspell-en-au": SCOWL,
    "hunspell-en-za": "custom0 (Kevin Atkinson's permission notice), dictionaries/en/*; "
                      "en_ZA.aff, whose rules unmunch applies: LGPL (its header)",
    "hunspell-en-med": "GPL-3 (the file's header: \"GNU GPLv3\"; the label says GPL-3+)",
    "wordnet-base": "WordNet3.0 (its notice on all copies)",
    "miscfiles": "GPL-2+ (Files: *, which holds web2a)",
    "dict-gcide": "GPL-2+ (\"either version 2, or (at your option) any later version\")",
    "hunspell-ro": "GPL-2 or LGPL-2.1 or MPL-1.1; used under LGPL-2.1",
    "hunspell-tools": "tool only (unmunch), not part of the list",
    "wportuguese": "GPL-2+ or LGPL-2.1+ or MPL-1.1; used under GPL-2+",
    "hunspell-pt-br": "LGPL-3 or MPL; used under LGPL-3",
    "wdutch": "BSD (revised) or CC-BY-3.0, the user's choice; used under BSD",
    "wngerman": "GPL-2 or GPL-3 (the label says GPL-2+, its text \"version 2 or 3\"); "
                "used under GPL-3",
    "wfrench": "GPL-2+",
    "witalian": "GPL-3+",
    "wspanish": "Public Domain (word list)",
    "wswedish": "GPL-2+",
    "wnorwegian": "GPL-2+",
    "wdanish": "GPL-2+",
    "wcatalan": "GPL-2+",
    "hunspell-hu": "GPL-3+ or LGPL-3+ or MPL-2.0+; used under GPL-3+",
    "voikko-fi": "GPL-2+",
}
# Term lists: read to exclude entries, none of their words is in the list.
NPM_LICENCES = {
    "naughty-words": "CC-BY-4.0",
    "glin-profanity": "ISC (package.json; its README says MIT; no licence text)",
    "@2toad/profanity": "MIT",
    "cuss": "MIT", "@coffeeandfun/google-profanity-words": "MIT",
    "bad-words-next": "MIT", "french-badwords-list": "MIT",
    "italian-badwords-list": "MIT", "allprofanity": "MIT", "badwords-list": "MIT",
    "profane-words": "WTFPL", "leo-profanity": "MIT", "censor-sensor": "MIT",
    "swearjar": "MIT",
}

USES = {
    "wamerican-insane": "English: every word except the possessive forms ending in \"'s\"",
    "wbritish-insane": "English: British spellings, same rule",
    "wcanadian-insane": "English: Canadian spellings, same rule",
    "hunspell-en-au": "English: en_AU forms (unmunch), without possessives",
    "hunspell-en-za": "English: en_ZA forms (unmunch), without possessives",
    "hunspell-en-med": "English: medical terms (en_med_glut.dic)",
    "wordnet-base": "English: lemmas of data.noun, data.verb, data.adj, data.adv; usage labels",
    "miscfiles": "English: web2a, compounds and phrases",
    "dict-gcide": "English: headwords of gcide.index; usage labels",
    "hunspell-ro": "Romanian: ro_RO.dic and .aff expanded with unmunch",
    "hunspell-tools": "unmunch, to expand the Hunspell dictionaries",
    "wportuguese": "Portuguese (European)",
    "hunspell-pt-br": "Portuguese (Brazilian): the stems of pt_BR.dic",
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
    "voikko-fi": "Finnish: base forms of the morphology (mor.vfst)",
}

BLOCK_IDS = {"ro": "1", "pt": "2", "nl": "4", "en": "3+5", "eu": "6"}
SOURCE_BLOCK = {"ro": "1 Romanian", "pt": "2 Portuguese", "nl": "4 Dutch",
                "en": "3 and 5 English", "eu": "6 Other European"}
LANG_NAMES = {"ca": "Catalan", "da": "Danish", "de": "German", "es": "Spanish",
              "fi": "Finnish", "fr": "French", "hu": "Hungarian", "it": "Italian",
              "no": "Norwegian (Bokmål and Nynorsk)", "sv": "Swedish"}

BLOCK_TITLES = {"ro": "1 Romanian", "pt": "2 Portuguese", "en1": "3 English, first part",
                "nl": "4 Dutch", "en2": "5 English, rest", "eu": "6 Other European"}

# The target block table: (entries, mean entry length).
TARGET_BLOCKS = {**TARGETS,
                 "en1": (EN_HEAD, EN_PART_MEANS["en1"]),
                 "en2": (TARGETS["en"][0] - EN_HEAD, EN_PART_MEANS["en2"])}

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


def table(header, rows):
    """A Markdown table: the header cells, then one line per row."""
    lines = ["| %s |" % " | ".join(header), "|%s" % ("---|" * len(header))]
    lines += ["| %s |" % " | ".join(str(c) for c in r) for r in rows]
    return "\n".join(lines)


def _sources_table(versions):
    rows = []
    for key, ver in sorted(versions.items()):
        kind, _, name = key.partition(" ")
        if kind == "python":
            continue
        if kind == "deb":
            rows.append((name, ver, LICENCES.get(name, "?"), USES.get(name, "")))
        else:
            rows.append(("%s (%s)" % (name, kind), ver, NPM_LICENCES.get(name, "?"),
                         "offensive terms, to exclude entries"))
    return table(("package", "version", "licence", "used for"), rows)


def excluded_rows(fig):
    """(block, rule, entry) of every pool entry that the filter excluded."""
    rows = []
    for key in BLOCKS:
        for entry, rule in fig["sources"][key]["excluded"]:
            rows.append((BLOCK_IDS[key], rule, entry))
    return rows


def excluded_tsv(fig):
    lines = ["block\trule\tentry"]
    lines += ["\t".join(r) for r in excluded_rows(fig)]
    return "\n".join(lines) + "\n"


def _excluded_tables(fig):
    """Counts of excluded pool entries by block, and by block and rule."""
    by_block, by_rule = [], {}
    for key in BLOCKS:
        src = fig["sources"][key]
        by_block.append((SOURCE_BLOCK[key], " ".join(src["langs"]), src["pool"],
                         len(src["excluded"])))
        for _, rule in src["excluded"]:
            by_rule.setdefault((rule, key), 0)
            by_rule[(rule, key)] += 1
    by_block.append(("all", "", sum(r[2] for r in by_block), sum(r[3] for r in by_block)))
    keys = BLOCKS
    rules = sorted({r for r, _ in by_rule})
    rule_rows = [(("`%s`" % r),) + tuple(by_rule.get((r, k), 0) for k in keys)
                 + (sum(by_rule.get((r, k), 0) for k in keys),) for r in rules]
    return (table(("block", "term languages", "pool entries", "excluded"), by_block),
            table(("rule",) + tuple(BLOCK_IDS[k] for k in keys) + ("all",), rule_rows))


def readme(fig, versions):
    t = TARGET_FIGURES
    ln = fig["length"]
    src = fig["sources"]
    en = src["en"]
    eu = src["eu"]
    english_tilt = ""
    if en["tilt"] >= T_BOUND:
        english_tilt = "\n".join([
            "", "",
            "The English sources give only %d candidates for %d entries, so its tilt"
            % (en["candidates"], TARGETS["en"][0]),
            "stops at its bound (%.0f): the list keeps nearly every entry below %d bytes"
            % (T_BOUND, EN_CAP),
            "and drops the rest from the longer ones, and its mean stays a little above",
            "the target."])
    blocks_rows = []
    for b in fig["blocks"]:
        tc, tm = TARGET_BLOCKS[b["block"]]
        blocks_rows.append((
            BLOCK_TITLES[b["block"]], "%d to %d" % (b["first_entry"], b["last_entry"]),
            "%d (%d)" % (b["count"], tc), "%d to %d" % (b["first_byte"], b["last_byte"]),
            pct(b["share"], 2), "%.2f (%.2f)" % (b["mean"], tm),
            "%d to %d" % (b["min"], b["max"]), b["repeats"], b["utf8"],
            ", ".join("`%s`" % e for e in b["first"]), "`%s`" % b["last"]))
    figures_rows = [
        ("entries", fig["entries"], t["entries"]),
        ("bytes N", fig["bytes"], t["bytes"]),
        ("mean entry length", "%.2f" % ln["mean"], "%.2f" % t["mean"]),
        ("median entry length", ln["median"], t["median"]),
        ("entries of 12 bytes or fewer", pct(ln["share_le_12"]), pct(t["share_le_12"], 0)),
        ("entries of 20 bytes or fewer", pct(ln["share_le_20"]), pct(t["share_le_20"], 0)),
        ("longest entry", "%d bytes (%d entry)" % (ln["max"], ln["max_count"]),
         "%d bytes (1 entry)" % t["max"]),
        ("1-byte entries", ln["min_count"] if ln["min"] == 1 else 0, t["min_count"]),
        ("mean length of a picked entry", "%.2f" % fig["picked_mean"], "%.1f" % t["picked_mean"]),
        ("entries beginning with A..Z", fig["first_upper"], t["first_upper"]),
        ("entries beginning with a UTF-8 letter", fig["first_utf8"], t["first_utf8"]),
        ("distinct entries", fig["distinct"], t["distinct"]),
    ]
    names = {"space": "space", "digit": "a digit", "utf8_entries": "a UTF-8 letter",
             "utf8_letters": "UTF-8 letters (count of letters)"}
    chars_rows = [(names.get(k, "`%s`" % k), fig["chars"][k], t["chars"][k])
                  for k in ["_", "-", "'", ".", "digit", "/", "!", "space", "?", "\"",
                            "utf8_entries", "utf8_letters"]]
    values = {
        "max_len": MAX_LEN, "en_cap": EN_CAP, "other_cap": OTHER_CAP, "en_head": EN_HEAD,
        "unicode_version": versions.get("python unicodedata", "?"),
        "sources_table": _sources_table(versions),
        "pool_table": table(
            ("block", "candidates after cleaning", "entries taken", "tilt t"),
            [(SOURCE_BLOCK[k], src[k]["candidates"], TARGETS[k][0], "%.3f" % src[k]["tilt"])
             for k in ("ro", "pt", "nl", "en", "eu")]),
        "english_tilt": english_tilt,
        "english_sources_table": table(("source", "new entries"), en["sources"].items()),
        "eu_languages_table": table(
            ("language", "cleaned words in its lists", "entries in block 6"),
            [(LANG_NAMES.get(l, l), eu["sources"][l], eu["selected"][l])
             for l in sorted(eu["selected"])]),
        "blocks_table": table(("block", "entries", "count (target)", "bytes", "share",
                               "mean length (target)", "lengths", "repeats",
                               "UTF-8 entries", "first entries", "last"), blocks_rows),
        "figures_table": table(("figure", "built", "target"), figures_rows),
        "chars_table": table(("character", "built", "target"), chars_rows),
        "rates_table": table(("maximum, minimum", "built", "target"),
                             [("%d %d" % (mx, mn), pct(r, 2), pct(tr, 2))
                              for mx, mn, r, tr in fig["rates"]]),
        "excluded_by_block": _excluded_tables(fig)[0],
        "excluded_by_rule": _excluded_tables(fig)[1],
        "sha256": fig["sha256"],
    }
    with open(TEMPLATE, encoding="utf-8") as f:
        return string.Template(f.read()).substitute(values)


# ---------------------------------------------------------------- NOTICES

DOC = "/usr/share/doc"
# Packages whose word lists are in the list, and what of their copyright
# file holds their notices: the whole file, or the stanzas ("Files: ...")
# of the one dictionary used, for the packages that share one file.
# Packages whose copyright file is the same as that of another one here.
SAME_NOTICES = {"wamerican-insane": ("wbritish-insane", "wcanadian-insane", "hunspell-en-au")}
NOTICE_SOURCES = [
    ("wamerican-insane", None),  # SCOWL
    ("wordnet-base", None),
    ("miscfiles", None),
    ("dict-gcide", None),
    ("hunspell-en-med", None),
    ("hunspell-en-za", "dictionaries/en/*"),
    ("hunspell-ro", "dictionaries/ro/*"),
    ("hunspell-hu", "dictionaries/hu_HU/*"),
    ("hunspell-pt-br", "dictionaries/pt_BR/*"),
    ("wportuguese", None),
    ("wdutch", None),
    ("wngerman", None),
    ("wfrench", None),
    ("witalian", None),
    ("wspanish", None),
    ("wswedish", None),
    ("wnorwegian", None),
    ("wdanish", None),
    ("wcatalan", None),
    ("voikko-fi", None),
]

NOTICES_HEAD = """\
Notices of the sources of data/wordlist.txt and data/excluded.tsv

Licence. tolvek's own code (src/, tests/, tools/, bench/) is under the GNU
General Public License version 3 or (at your option) any later version. The
word list data/wordlist.txt, and the tolvek executable, which holds it, are
under the GNU General Public License version 3 only (LICENSE): the German
words come from wngerman, whose licence text says "version 2 or 3" and
offers no later version, and the medical terms from en_med_glut.dic, whose
header says "GNU GPLv3"; every other source allows version 3 (GPL-2+,
GPL-3+, LGPL-2.1 by its section 3, LGPL-3, LGPL, or permissive terms:
SCOWL's and WordNet's notices, BSD, public domain). data/README.md gives
each source's licence.

The word list is a modified work: a selection of the words of the word lists
below, cleaned, folded to ASCII (except some Dutch letters), filtered and
sampled by tools/compose_wordlist.py. What follows is each source's Debian
copyright file, verbatim (of a file that covers several dictionaries, the
stanzas of the dictionary used), then the notices in the headers of the
source files read, verbatim.

wngerman's copyright file puts ispell/de_DE.aff.in under a BSD licence
whose clause 4 asks advertising materials to carry an acknowledgment. The
German words do pass through it: /usr/share/dict/ngerman, which holds
inflected forms such as "Häuser" and "gingen", is built by expanding
igerman98's flagged word lists with the affix rules of de_DE.aff, made from
that file (the build runs ispell or aspell as its affix expander: the
upstream changelog's "make AFFIX_EXPANDER=aspell"). But the word list holds
none of that file's text, rules or flags, only German word forms, which are
not the file's expression; so the clause binds no part of tolvek, and
tolvek has no advertising materials.

data/excluded.tsv lists the entries of the pools that the offensive-term
filter excluded; many of them repeat terms of the npm term lists below,
word for word. Their notices, verbatim from each package, follow the word
lists' notices.
"""

# Notices in the source files themselves, beyond their Debian copyright
# files: (package, file, where the notice is: the indented lines after the
# count line, or the run of comment lines that begins with a given line).
FILE_HEADERS = [
    ("hunspell-en-med", "/usr/share/hunspell/en_med_glut.dic", "indented"),
    ("hunspell-en-za", "/usr/share/hunspell/en_ZA.aff", "# Affix file"),
    ("hunspell-en-za", "/usr/share/hunspell/en_ZA.aff", "#   PHONEtic_english.h"),
]

# Attribution beyond package.json and the licence file: the creator that
# the naughty-words README names, and what glin-profanity says of its
# licence.
NPM_NOTES = {
    "naughty-words": (
        "Attribution: \"List of Dirty, Naughty, Obscene, and Otherwise Bad Words\",\n"
        "by Shutterstock and the list's contributors (its README: \"we work hard at\n"
        "Shutterstock\"), licensed under CC BY 4.0, the text below. Changed:\n"
        "data/excluded.tsv is not the list; it repeats those of its terms that\n"
        "are also entries of the pools, as the word lists spell them, one a line\n"
        "with the block and the rule that matched, in the pools' order; the\n"
        "package's other terms are not copied."),
    "glin-profanity": (
        "Licence: package.json says \"ISC\"; the README says \"MIT License - see\n"
        "LICENSE\", a file that the package does not ship. The package holds no\n"
        "licence text and no copyright line; both licences ask for the\n"
        "copyright and permission notice, so both permission notices follow,\n"
        "with the package's author as it names it."),
}
ISC_TEXT = """\
Permission to use, copy, modify, and/or distribute this software for any
purpose with or without fee is hereby granted, provided that the above
copyright notice and this permission notice appear in all copies.

THE SOFTWARE IS PROVIDED "AS IS" AND THE AUTHOR DISCLAIMS ALL WARRANTIES
WITH REGARD TO THIS SOFTWARE INCLUDING ALL IMPLIED WARRANTIES OF
MERCHANTABILITY AND FITNESS. IN NO EVENT SHALL THE AUTHOR BE LIABLE FOR
ANY SPECIAL, DIRECT, INDIRECT, OR CONSEQUENTIAL DAMAGES OR ANY DAMAGES
WHATSOEVER RESULTING FROM LOSS OF USE, DATA OR PROFITS, WHETHER IN AN
ACTION OF CONTRACT, NEGLIGENCE OR OTHER TORTIOUS ACTION, ARISING OUT OF
OR IN CONNECTION WITH THE USE OR PERFORMANCE OF THIS SOFTWARE.
"""
MIT_TEXT = """\
Permission is hereby granted, free of charge, to any person obtaining a copy
of this software and associated documentation files (the "Software"), to deal
in the Software without restriction, including without limitation the rights
to use, copy, modify, merge, publish, distribute, sublicense, and/or sell
copies of the Software, and to permit persons to whom the Software is
furnished to do so, subject to the following conditions:

The above copyright notice and this permission notice shall be included in all
copies or substantial portions of the Software.

THE SOFTWARE IS PROVIDED "AS IS", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR
IMPLIED, INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY,
FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT. IN NO EVENT SHALL THE
AUTHORS OR COPYRIGHT HOLDERS BE LIABLE FOR ANY CLAIM, DAMAGES OR OTHER
LIABILITY, WHETHER IN AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING FROM,
OUT OF OR IN CONNECTION WITH THE SOFTWARE OR THE USE OR OTHER DEALINGS IN THE
SOFTWARE.
"""
NPM_LIST = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                        "terms", "npm-packages.txt")
NODE_MODULES = os.path.join(os.path.dirname(NPM_LIST), os.pardir, "node_modules")


def copyright_stanzas(text, files):
    """The stanzas of a machine-readable copyright file whose "Files:" field
    is `files`."""
    out = []
    for para in text.split("\n\n"):
        first = para.lstrip("\n").split("\n", 1)[0]
        if first.startswith("Files:") and first[6:].split() == [files]:
            out.append(para.strip("\n"))
    if not out:
        raise ValueError("no stanza for %s" % files)
    return "\n\n".join(out)


def file_header(text, where):
    """A notice in a source file, verbatim: the indented (or empty) lines
    after the count line ("indented"), or the run of comment lines that
    begins with the line that starts with `where`."""
    lines = text.lstrip("\ufeff").split("\n")
    head = []
    if where == "indented":
        for line in lines[1:]:
            if line and not line[:1].isspace():
                break
            head.append(line)
    else:
        start = next(i for i, l in enumerate(lines) if l.startswith(where))
        for line in lines[start:]:
            if not line.startswith("#"):
                break
            head.append(line)
    return "\n".join(head).strip("\n")


def npm_packages(path=NPM_LIST):
    """Names of the npm term packages, in their file's order."""
    with open(path) as f:
        named = [l.strip() for l in f if l.strip() and not l.startswith("#")]
    return [n.rsplit("@", 1)[0] for n in named]  # "name@version"


def _person(p):
    if isinstance(p, dict):
        return " ".join(x for x in (p.get("name"), p.get("email") and "<%s>" % p["email"],
                                    p.get("url") and "(%s)" % p["url"]) if x)
    return p


def npm_notice(root, name):
    """One npm package's notice: what its package.json says of it, then its
    licence file verbatim."""
    with open(os.path.join(root, name, "package.json"), encoding="utf-8") as f:
        meta = json.load(f)
    lic = meta.get("license") or ", ".join(l.get("type", "?") for l in meta.get("licenses", []))
    repo = meta.get("repository")
    if isinstance(repo, dict):
        repo = repo.get("url")
    lines = ["package.json: version %s, licence %s" % (meta.get("version"), lic or "none")]
    if meta.get("author"):
        lines.append("author: %s" % _person(meta["author"]))
    for c in meta.get("contributors") or ():
        lines.append("contributor: %s" % _person(c))
    for key, value in (("repository", repo), ("homepage", meta.get("homepage"))):
        if value:
            lines.append("%s: %s" % (key, value))
    parts = ["\n".join(lines)]
    if name in NPM_NOTES:
        parts.append(NPM_NOTES[name])
    files = sorted(f for f in os.listdir(os.path.join(root, name))
                   if f.lower().split(".")[0] in ("license", "licence", "copying"))
    for fn in files:
        with open(os.path.join(root, name, fn), encoding="utf-8") as f:
            parts.append("%s:\n\n%s" % (fn, f.read().strip("\n")))
    if not files:
        author = _person(meta.get("author")) or "its author"
        parts.append("ISC licence, the permission notice (copyright: %s):\n\n%s"
                     % (author, ISC_TEXT.strip("\n")))
        parts.append("MIT licence, the permission notice (copyright: %s):\n\n%s"
                     % (author, MIT_TEXT.strip("\n")))
    return "\n\n".join(parts)


def notices_text(doc=DOC, node_modules=NODE_MODULES, npm_list=NPM_LIST,
                 headers=FILE_HEADERS):
    parts = [NOTICES_HEAD]
    rule = "=" * 78
    for package, files in NOTICE_SOURCES:
        with open(os.path.join(doc, package, "copyright"), encoding="utf-8") as f:
            text = f.read()
        if files:
            text = copyright_stanzas(text, files)
        where = "" if not files else " (stanzas %s)" % files
        if package in SAME_NOTICES:
            where += ", the same as that of %s" % ", ".join(SAME_NOTICES[package])
        parts.append("%s\n%s: %s/%s/copyright%s\n%s\n\n%s\n"
                     % (rule, package, doc, package, where, rule, text.strip("\n")))
    for package, path, where in headers:
        with open(path, encoding="utf-8") as f:
            text = file_header(f.read(), where)
        parts.append("%s\n%s: from %s\n%s\n\n%s\n" % (rule, package, path, rule, text))
    for name in npm_packages(npm_list):
        parts.append("%s\nnpm %s (term list; its terms in data/excluded.tsv)\n%s\n\n%s\n"
                     % (rule, name, rule, npm_notice(node_modules, name)))
    return "\n".join(parts)
