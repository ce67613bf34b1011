"""Command line: compose the list, write it with its README and lock file."""

import argparse
import gc
import json
import os
import sys

from . import blocks, report, sources
from .offensive import OffensiveFilter

TERMS = os.path.join(sources.HERE, "terms")

USAGE = """Compose data/wordlist.txt from installed Debian word lists.

Standard library only and deterministic: the selection ranks words by a
keyed BLAKE2b hash with fixed keys, so the same packages give the same bytes.
Run tools/install-deps.sh first. By default it writes data/wordlist.txt,
data/README.md (with the figures), data/NOTICES, data/excluded.tsv and
tools/sources.lock. It fails, naming them, when npm terms hit entries that
no curated term drops and no ordinary-word row keeps; --undecided prints
those as TSV and writes nothing.
"""


def term_filter(labelled=None):
    """The offensive-term filter, given the dictionaries' usage labels."""
    return OffensiveFilter(TERMS, labelled=labelled, node_modules=sources.NODE_MODULES)


def lock_text(versions):
    return "".join("%s %s\n" % kv for kv in sorted(versions.items()))


def write_file(path, data):
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def main(argv=None):
    ap = argparse.ArgumentParser(description=USAGE.split("\n")[0])
    ap.add_argument("--out", default=os.path.join(sources.ROOT, "data", "wordlist.txt"))
    ap.add_argument("--readme", default=os.path.join(sources.ROOT, "data", "README.md"))
    ap.add_argument("--excluded", default=os.path.join(sources.ROOT, "data", "excluded.tsv"),
                    help="where to list the entries that the offensive-term filter excluded")
    ap.add_argument("--notices", default=os.path.join(sources.ROOT, "data", "NOTICES"),
                    help="where to write the sources' notices")
    ap.add_argument("--lock", default=os.path.join(sources.HERE, "sources.lock"),
                    help="where to record the source versions")
    ap.add_argument("--stats", help="also write the figures as JSON here")
    ap.add_argument("--versions", action="store_true",
                    help="print the installed source versions and stop")
    ap.add_argument("--undecided", action="store_true",
                    help="print the npm-term hits that no curated term or ordinary-word "
                         "row decides (TSV: lang, term, entries) and stop, writing nothing")
    args = ap.parse_args(argv)
    versions = sources.installed_versions(term_filter().versions())
    if args.versions:
        sys.stdout.write(lock_text(versions))
        return 0
    # Millions of strings and no cycles: the collector would only slow
    # the work and touch every page that the forked workers share.
    gc.disable()
    if args.undecided:
        _, rep = blocks.build_blocks(term_filter, undecided_ok=True)
        sys.stdout.write("lang\tterm\tentries\n")
        sys.stdout.write("".join("\t".join(r) + "\n"
                                 for r in blocks.undecided_rows(rep["undecided"])))
        return 0
    try:
        data, blks, rep = blocks.compose(term_filter)
    except blocks.Undecided as e:
        sys.stderr.write("compose_wordlist: %s" % e)
        sys.stderr.write("(python3 tools/compose_wordlist.py --undecided lists them)\n")
        return 1
    fig = report.figures(blks)
    fig["sources"] = rep
    fig["sha256"] = blocks.sha256(data)
    write_file(args.out, data)
    write_file(args.readme, report.readme(fig, versions).encode("utf-8"))
    write_file(args.excluded, report.excluded_tsv(fig).encode("utf-8"))
    write_file(args.notices, report.notices_text().encode("utf-8"))
    write_file(args.lock, lock_text(versions).encode("utf-8"))
    if args.stats:
        with open(args.stats, "w") as f:
            json.dump(fig, f, indent=1, sort_keys=True)
            f.write("\n")
    print("%s: %d entries, %d bytes, sha256 %s"
          % (args.out, fig["entries"], len(data), fig["sha256"]))
    return 0
