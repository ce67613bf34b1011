#!/usr/bin/env python3
"""Audit of the offensive-entry filter on the built list or on pools.

    python3 tools/offensive_audit.py                  # data/wordlist.txt
    python3 tools/offensive_audit.py --pools DIR      # DIR/{ro,pt,nl,en,eu}.txt
    python3 tools/offensive_audit.py --kept-out FILE  # kept entries to read

For each block: entries the filter (with the dictionaries' usage labels, as
the composition builds it) drops, by rule; the npm-term hits that nothing
decides; and matches of the npm lists as an independent check (an entry, or
one of its parts, equal to a listed term of the block's languages, without
inflections), before and after the filter. --kept-out writes the kept
entries that hold a suspicious string, for reading.
"""

import argparse
import collections
import os
import re
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from wordlist.blocks import usage_labels  # noqa: E402
from wordlist.langs import BLOCK_LANGS, committed_blocks  # noqa: E402
from wordlist.npm_terms import npm_terms  # noqa: E402
from wordlist.offensive import OffensiveFilter, block_tables  # noqa: E402
from wordlist.sources import NODE_MODULES  # noqa: E402
from wordlist.terms import fold  # noqa: E402

# Strings worth a look in what the filter keeps.
SUSPECT = ("fuck", "cunt", "shit", "nigg", "neger", "nikker", "neeker", "fag",
           "whore", "bitch", "cock", "dick", "puss", "slut", "jew", "jood",
           "jude", "jid", "kike", "coon", "chink", "gook", "spic", "wop",
           "dago", "pula", "pizd", "fut", "curv", "muie", "buzi", "fasz",
           "kurv", "hure", "hoer", "hora", "fitt", "fotz", "kuk", "vitt",
           "huor", "merd", "puta", "puto", "cazz", "troi", "fica", "coglio",
           "cono", "polla", "caralh", "porra", "foder", "bucet", "pine",
           "tett", "titt", "arsch", "scheis", "kut", "lul", "tering",
           "kanker", "retard", "tranny", "trann", "homo", "lesb", "rape",
           "porn", "sex", "anal", "anus", "piss", "wank", "twat", "bollo",
           "bastard", "negr", "nigr", "gypsy", "tigan", "zigeun", "kaffir",
           "squaw", "paki", "cum", "jizz", "spunk", "prick", "knob",
           "boob", "tits", "arse", "ass", "butt", "damn", "hell", "crap")


def pool_blocks(d):
    out = {}
    for b in BLOCK_LANGS:
        p = os.path.join(d, b + ".txt")
        if os.path.exists(p):
            with open(p, encoding="utf-8") as f:
                out[b] = [l.rstrip("\n") for l in f if l.strip()]
    return out


class OutsideCheck:
    """Plain matching of the npm lists: whole entry or part equal to a term."""

    def __init__(self, node_modules, packages):
        self.terms = collections.defaultdict(set, npm_terms(node_modules, packages))

    def matches(self, entry, langs):
        k = fold(entry)
        parts = [p for p in k.split("_") if p]
        # The entry, each part and each run of parts.
        keys = {"_".join(parts[i:j]) for i in range(len(parts))
                for j in range(i + 1, len(parts) + 1)} | {k}
        for lang in langs:
            hit = keys & self.terms[lang]
            if hit:
                return lang, sorted(hit)[0]
        return None


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--pools", help="directory of pool files instead of the built list")
    ap.add_argument("--kept-out", help="write suspicious kept entries here")
    ap.add_argument("--dropped-out", help="write dropped entries with their rule here")
    ap.add_argument("--terms", default=os.path.join(HERE, "terms"))
    a = ap.parse_args(argv)

    blocks = pool_blocks(a.pools) if a.pools else committed_blocks(os.path.dirname(HERE))
    labels = usage_labels()
    t0 = time.process_time()
    f = OffensiveFilter(a.terms, labelled=labels, node_modules=NODE_MODULES)
    block_tables(f)
    setup = time.process_time() - t0
    outside = OutsideCheck(f.node_modules, f.packages)
    suspect = re.compile("|".join(SUSPECT))
    kept_out = open(a.kept_out, "w", encoding="utf-8") if a.kept_out else None
    dropped_out = open(a.dropped_out, "w", encoding="utf-8") if a.dropped_out else None
    total_calls, total_time, total_base = 0, 0.0, 0.0
    print("block  entries  dropped  undecided  outside-before  outside-after  call-s")
    rules_all = collections.Counter()
    for b, words in blocks.items():
        langs = BLOCK_LANGS[b]
        t0 = time.process_time()
        [w.lower() for w in words]  # a yardstick for this machine's speed
        t1 = time.process_time()
        reasons = [f.reason(w, langs) for w in words]
        dt = time.process_time() - t1
        total_base += t1 - t0
        total_calls += len(words)
        total_time += dt
        rules = collections.Counter(r for r in reasons if r)
        rules_all.update(rules)
        before = after = open_hits = 0
        for w, r in zip(words, reasons):
            if r is None and f.undecided(w, langs):
                open_hits += 1
            m = outside.matches(w, langs)
            if m:
                before += 1
                if r is None:
                    after += 1
                    print("  outside match kept: %s %r (%s: %s)" % (b, w, m[0], m[1]))
            if r is None and kept_out and suspect.search(fold(w)):
                kept_out.write("%s\t%s\n" % (b, w))
            if r is not None and dropped_out:
                dropped_out.write("%s\t%s\t%s\n" % (b, w, r))
        print("%-5s %8d %8d %10d %15d %14d %7.2f" % (b, len(words), sum(rules.values()),
                                                    open_hits, before, after, dt))
        print("      " + ", ".join("%s %d" % kv for kv in sorted(rules.items())))
    print("setup %.2f s; %d calls in %.2f s (%.2f us a call), %.1f times a loop of str.lower()"
          % (setup, total_calls, total_time, 1e6 * total_time / max(total_calls, 1),
             total_time / max(total_base, 1e-9)))
    by_family = collections.Counter()
    for r, n in rules_all.items():
        by_family[r.split(":")[0]] += n
    print("by rule family: " + ", ".join("%s %d" % kv for kv in sorted(by_family.items())))


if __name__ == "__main__":
    main()
