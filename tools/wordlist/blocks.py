"""The six blocks: each block's pool, its filter and its selection."""

import hashlib
import multiprocessing
import os
import re

from . import filters, sources
from .langs import BLOCK_LANGS, BLOCKS, EU_LANGS
from .offensive import block_tables
from .selection import hash_uniforms, select_by_length
from .sources import DICT, DICTD, HUNSPELL
from .text import (LATIN1_LETTERS, SEP, base_letter_key, blen, byte_key,
                   check_form, romanian_key)

# Target entry counts and mean entry lengths (bytes) of the blocks.
TARGETS = {
    "ro": (22568, 7.95),
    "pt": (32009, 7.99),
    "nl": (45657, 10.06),
    "en": (713938, 9.79),  # blocks 3 and 5 together
    "eu": (252394, 9.26),
}
EN_HEAD = 117  # entries of the English list placed before the Dutch block
# The README's targets of the English list's two blocks: block 3 is its
# first EN_HEAD entries, of shorter mean length.
EN_PART_MEANS = {"en1": 7.2, "en2": 9.80}

# The tilt is flat above these lengths (bytes), which keeps the long tail
# that the wide length settings need and widens the length spread.
EN_CAP = 15
OTHER_CAP = 9

def hkey(name):
    return ("tolvek-wordlist-" + name).encode("ascii")


# ---------------------------------------------------------------- pools
# A pool maps each candidate, in the form the filter and the selection see,
# to its entry: the folded form for Romanian, Portuguese and Dutch, the
# candidate itself for English and block 6.

def romanian_pool():
    forms = set(sources.unmunch(HUNSPELL + "/ro_RO.dic", HUNSPELL + "/ro_RO.aff"))
    pool = {}
    for f in forms:
        if "-" in f or not f.islower() and any(c.isupper() for c in f):
            continue  # hyphenated clitic forms, names and abbreviations
        if len(f) == 1:
            continue  # lone letters; the list must not begin with a 1-byte entry
        w = filters.clean_foreign(f)
        if w:
            pool[f] = w
    return _sorted_dict(pool), {}


def portuguese_pool():
    pool = {}
    words = sources.read_lines(DICT + "/portuguese")
    words += sources.hunspell_stems(HUNSPELL + "/pt_BR.dic")
    for f in words:
        w = filters.clean_foreign(f)
        if w:
            pool.setdefault(f, w)
    return _sorted_dict(pool), {}


_dutch_odd = re.compile(r"[ +@€\u00b2\u00b3\u00b9\u2070-\u209f]")


def dutch_pool():
    pool = {}
    for f in sources.read_lines(DICT + "/dutch"):
        if _dutch_odd.search(f):
            continue
        w = filters.clean_foreign(f, keep=LATIN1_LETTERS)
        if w:
            pool.setdefault(f, w)
    return _sorted_dict(pool), {}


def english_sources():
    """Raw English candidates, by source."""
    src = {}
    scowl = set()
    for v in ("american", "british", "canadian"):
        scowl.update(sources.read_lines("%s/%s-english-insane" % (DICT, v)))
    # Possessive forms would only pad the list with apostrophes.
    src["wamerican/wbritish/wcanadian-insane"] = {w for w in scowl if not w.endswith("'s")}
    src["wordnet-base"] = sources.read_wordnet()
    src["miscfiles web2a"] = set(sources.read_lines(DICT + "/web2a.gz"))
    known = set().union(*src.values())
    known_lower = {w.lower() for w in known}
    gcide = set()
    for h in sources.read_dictd_index(DICTD + "/gcide.index"):
        h = filters.gcide_headword(h, known, known_lower)
        if h:
            gcide.add(h)
    src["dict-gcide"] = gcide
    for loc in ("en_AU", "en_ZA"):
        forms = sources.unmunch("%s/%s.dic" % (HUNSPELL, loc), "%s/%s.aff" % (HUNSPELL, loc))
        src["hunspell-" + loc.lower().replace("_", "-")] = {w for w in forms if not w.endswith("'s")}
    # Medical terms: plain words, no affix flags to expand.
    # Its header, after the count, is indented ("    Version 20140410").
    med = [l.split("/", 1)[0].strip()
           for l in sources.read_lines(HUNSPELL + "/en_med_glut.dic")[1:]
           if not l[:1].isspace()]
    med = filters.without_garbled_copies(med)
    src["hunspell-en-med"] = {w for w in med if w and not w.endswith("'s")}
    return src


def english_pool():
    pool = set()
    per_source = {}
    cache = {}
    for name, words in english_sources().items():
        cleaned = set()
        for x in words:
            w = cache.get(x, False)
            if w is False:
                w = cache[x] = filters.clean_english(x)
            if w:
                cleaned.add(w)
        per_source[name] = len(cleaned - pool)
        pool |= cleaned
    inner = filters.phrase_words(pool)
    per_source["words inside phrases"] = len(inner - pool)
    pool |= inner
    return dict.fromkeys(sorted(pool)), {"sources": per_source}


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


def european_words(lang):
    """One language's words, as read from its sources."""
    if lang == "hu":
        return sources.hunspell_stems(HUNSPELL + "/hu_HU.dic")
    if lang == "fi":
        return sources.voikko_lemmas()
    words = []
    for code, path, enc in EU_SOURCES:
        if code == lang:
            words.extend(sources.read_lines(path, enc))
    return words


def european_language(lang):
    """One language's cleaned words for block 6."""
    cleaned = set()
    for x in set(european_words(lang)):
        if lang == "ca":
            x = x.replace("\u00b7", "")  # the Catalan middle dot (l·l)
        w = filters.clean_foreign(x, punct="-")
        if w and w[-1] != "-":
            cleaned.add(w)
    return sorted(cleaned)


def _sorted_dict(d):
    # Sorted in the worker: the parent's sort of the keys is then one run.
    return {k: d[k] for k in sorted(d)}


POOLS = {"ro": romanian_pool, "pt": portuguese_pool, "nl": dutch_pool,
         "en": english_pool}


# ---------------------------------------------------------------- phases
# The composition runs in three phases: the pools, the filter, the
# selection. Each phase's tasks are independent, so they run side by side
# in forked workers, which inherit the state the phase needs.

_state = {}


def parallel(fn, tasks, jobs):
    """[fn(t) for t in tasks], in `jobs` forked processes when jobs > 1."""
    if jobs <= 1 or len(tasks) <= 1:
        return [fn(t) for t in tasks]
    ctx = multiprocessing.get_context("fork")
    with ctx.Pool(min(jobs, len(tasks))) as pool:
        return pool.map(fn, tasks, chunksize=1)


def usage_labels():
    """{word: label} of the words that the dictionaries mark as offensive."""
    labelled = dict(sources.gcide_labels())
    labelled.update(sources.wordnet_labels())
    return labelled


def _pool_task(task):
    kind, name = task
    if kind == "eu":
        return european_language(name)
    if kind == "labels":
        return usage_labels()
    return POOLS[name]()


def _filter_task(task):
    """The chunk's dropped candidates (index, rule), its undecided npm hits
    (lang, term, candidate), and every candidate's hash uniform, which the
    selection needs and which is as parallel."""
    block, lo, hi = task
    judge = _state["filter"].judge
    langs = BLOCK_LANGS[block]
    words = _state["candidates"][block][lo:hi]
    gone, open_hits = [], []
    for i, w in enumerate(words, lo):
        r, hits = judge(w, langs)
        if r is not None:
            gone.append((i, r))
        elif hits:
            open_hits.extend((lang, term, w) for lang, term in hits)
    return gone, open_hits, hash_uniforms(words, hkey(block))


def _without(seq, drop):
    """`seq` without the items at the sorted indices `drop`."""
    out, start = [], 0
    for i in drop:
        out.extend(seq[start:i])
        start = i + 1
    out.extend(seq[start:])
    return out


def _select_task(block):
    kept = _state["kept"][block]
    u = _state["uniforms"][block]
    info = {}
    if block == "eu":
        sel = select_by_length(kept, *TARGETS["eu"], hkey("eu"), cap=OTHER_CAP,
                               scale=_state["eu_scale"], info=info, uniforms=u)
    elif block == "en":
        sel = select_by_length(kept, *TARGETS["en"], hkey("en"), cap=EN_CAP, info=info,
                               uniforms=u)
    else:
        # Measured by the folded length: the entry the candidate becomes.
        pool = _state["pools"][block]
        sel = select_by_length(kept, *TARGETS[block], hkey(block),
                               length=lambda f: blen(pool[f]), cap=OTHER_CAP,
                               info=info, uniforms=u)
    return sel, info


FILTER_CHUNK = 100000


def default_jobs():
    # More workers copy more of the shared pages than they save.
    return min(4, len(os.sched_getaffinity(0)))


def read_pools(jobs):
    """Phase 1: every block's pool, block 6's language masks and sizes, the
    usage labels, and the pools' report."""
    tasks = ([("eu", l) for l in EU_LANGS] + [("pool", n) for n in POOLS]
             + [("labels", None)])
    # Largest first, so that the workers finish at about the same time.
    order = ["ro", "en"]
    tasks.sort(key=lambda t: t[1] not in order)
    results = dict(zip(tasks, parallel(_pool_task, tasks, jobs)))
    pools, report = {}, {}
    for n in POOLS:
        pools[n], report[n] = results[("pool", n)]
    mask = {}  # entry -> bit set of the languages that have it
    size = {}
    for bit, lang in enumerate(EU_LANGS):
        cleaned = results[("eu", lang)]
        size[lang] = len(cleaned)
        b = 1 << bit
        get = mask.get
        for w in cleaned:
            mask[w] = get(w, 0) | b
    pools["eu"] = mask
    report["eu"] = {"sources": size}
    return pools, report, size, results[("labels", None)]


def filter_pools(candidates, term_filter, jobs):
    """Phase 2: each block's candidates split into kept and dropped.
    Gives {block: kept}, {block: kept candidates' uniforms},
    {block: [(candidate, rule)]} and the undecided npm hits
    [(lang, term, block, candidate)]."""
    _state.update(filter=term_filter, candidates=candidates)
    if hasattr(term_filter, "tables"):
        block_tables(term_filter)  # built once, shared by the workers
    chunks = [(n, lo, min(lo + FILTER_CHUNK, len(candidates[n])))
              for n in candidates for lo in range(0, len(candidates[n]), FILTER_CHUNK)]
    gone = {n: [] for n in candidates}
    unif = {n: [] for n in candidates}
    undecided = []
    for (n, _, _), (g, o, u) in zip(chunks, parallel(_filter_task, chunks, jobs)):
        gone[n].extend(g)
        undecided.extend((lang, term, n, w) for lang, term, w in o)
        unif[n].extend(u)
    kept, kept_u, excluded = {}, {}, {}
    for n, words in candidates.items():
        drop = [i for i, _ in gone[n]]
        kept[n] = _without(words, drop)
        kept_u[n] = _without(unif[n], drop)
        excluded[n] = [(words[i], r) for i, r in gone[n]]
    return kept, kept_u, excluded, undecided


def eu_scale(mask, size, words):
    """Block 6's weight of each word of `words`: each language shares out
    the same total weight among its words, so the languages contribute
    about equally whatever their lists' size."""
    by_mask = {}
    for m in set(mask.values()):
        by_mask[m] = 1.0 / sum(1.0 / size[l] for bit, l in enumerate(EU_LANGS)
                               if m >> bit & 1)
    return [by_mask[mask[w]] for w in words]


def select_blocks(pools, kept, kept_u, scale, jobs):
    """Phase 3: each block's selection, in its block's order, and the
    selection's report."""
    _state.update(kept=kept, uniforms=kept_u, eu_scale=scale, pools=pools)
    order = ["eu", "en", "ro", "pt", "nl"]
    selected = dict(zip(order, parallel(_select_task, order, jobs)))
    out, info = {}, {}
    for n in BLOCKS:
        sel, info[n] = selected[n]
        if n == "ro":
            sel.sort(key=romanian_key)
            out[n] = [pools[n][f] for f in sel]
        elif n == "pt":
            # Alphabetical with accents ignored: the folded form, then the original.
            sel.sort(key=lambda f: (pools[n][f], f))
            out[n] = [pools[n][f] for f in sel]
        elif n == "nl":
            out[n] = sorted((pools[n][f] for f in sel), key=base_letter_key)
        else:
            sel.sort(key=byte_key)
            out[n] = sel
    return out, info


class Undecided(Exception):
    """npm-term hits that no curated term and no ordinary-word row decides."""

    def __init__(self, hits):
        self.hits = hits
        super().__init__(undecided_text(hits))


def undecided_rows(hits):
    """(lang, term, candidates) rows of the hits, sorted."""
    by_term = {}
    for lang, term, _, w in hits:
        by_term.setdefault((lang, term), set()).add(w)
    return [(lang, term, ",".join(sorted(ws))) for (lang, term), ws in sorted(by_term.items())]


def undecided_text(hits):
    rows = undecided_rows(hits)
    return ("%d npm terms hit entries that nothing decides; drop them by a curated term "
            "or keep them by a row of <lang>.ordinary.tsv (lang, term, entries):\n%s"
            % (len(rows), "".join("%s\t%s\t%s\n" % r for r in rows)))


def build_blocks(make_filter, jobs=None, undecided_ok=False):
    """Each block's selected entries, in block order, and its report.
    make_filter(labels) gives the term filter, given the usage labels.
    Raises Undecided when npm terms hit entries that nothing decides,
    unless `undecided_ok`; the report's "undecided" holds them."""
    if jobs is None:
        jobs = default_jobs()
    pools, report, size, labels = read_pools(jobs)
    return compose_pools(pools, report, size, make_filter(labels), jobs, undecided_ok)


def compose_pools(pools, report, size, term_filter, jobs=1, undecided_ok=False):
    """Phases 2 and 3 on the pools of read_pools(): the filter, then the
    selection. Gives each block's selected entries and the report."""
    candidates = {n: sorted(pools[n]) for n in BLOCKS}
    _state.clear()
    try:
        kept, kept_u, excluded, undecided = filter_pools(candidates, term_filter, jobs)
        if undecided and not undecided_ok:
            raise Undecided(undecided)
        scale = eu_scale(pools["eu"], size, kept["eu"])
        out, info = select_blocks(pools, kept, kept_u, scale, jobs)
    finally:
        _state.clear()
    for n in BLOCKS:
        report[n].update(pool=len(candidates[n]), langs=BLOCK_LANGS[n], excluded=excluded[n])
        report[n].update(info[n])
    report["undecided"] = undecided
    counts = dict.fromkeys(sorted(size), 0)
    mask = pools["eu"]
    for w in out["eu"]:
        for bit, l in enumerate(EU_LANGS):
            if mask[w] >> bit & 1:
                counts[l] += 1
    report["eu"]["selected"] = counts
    return out, report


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


def assemble(b):
    """The list's bytes and its six blocks, from each block's entries
    ({"ro", "pt", "nl", "en", "eu"}: the English list splits into 3 and 5)."""
    en = b["en"]
    blocks = [("ro", b["ro"]), ("pt", b["pt"]), ("en1", en[:EN_HEAD]), ("nl", b["nl"]),
              ("en2", en[EN_HEAD:]), ("eu", b["eu"])]
    check_order(blocks)
    # Position 1 must lie inside the first entry, so that it can be picked.
    if blen(b["ro"][0]) < 2:
        raise ValueError("first entry %r is shorter than 2 bytes" % b["ro"][0])
    data = "".join(e + SEP for _, bl in blocks for e in bl).encode("utf-8")
    check_form(data)
    return data, blocks


def compose(make_filter, jobs=None, undecided_ok=False):
    """The list's bytes, its blocks and what each block's composition saw;
    make_filter(labels) gives the term filter, given the usage labels."""
    b, report = build_blocks(make_filter, jobs, undecided_ok)
    data, blocks = assemble(b)
    return data, blocks, report


def sha256(data):
    return hashlib.sha256(data).hexdigest()
