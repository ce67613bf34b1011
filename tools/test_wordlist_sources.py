"""Tests of the source readers, the usage labels and the notices, on small
fixtures written here; no package needed (except the last class)."""

import base64
import gzip
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from wordlist import filters, report, sources  # noqa: E402


def write(path, data, mode="w"):
    with open(path, mode) as f:
        f.write(data)
    return path


def vfst(symbols, states):
    """Bytes of an unweighted Voikko transducer. `states`: per state a list
    of (input, output, target state) by symbol name; "FINAL" as input marks
    the final state."""
    index = {s: i for i, s in enumerate(symbols)}
    starts, pos = [], 0
    for trans in states:
        starts.append(pos)
        pos += len(trans) + (1 if len(trans) - 1 >= 255 else 0)
    cells = b""
    for trans in states:
        more = len(trans) - 1
        for k, (i, o, t) in enumerate(trans):
            sym_in = 0xFFFF if i == "FINAL" else index[i]
            info = starts[t] | ((255 if more >= 255 else more) << 24 if k == 0 else 0)
            cells += sym_in.to_bytes(2, "little") + index[o].to_bytes(2, "little")
            cells += info.to_bytes(4, "little")
            if k == 0 and more >= 255:
                cells += more.to_bytes(4, "little") + bytes(4)
    head = b"\x6e\x3a\x01\x00\xfa\x51\x03\x00" + bytes(8)
    head += len(symbols).to_bytes(2, "little")
    head += b"".join(s.encode() + b"\0" for s in symbols)
    head += bytes(-len(head) % 8)
    return head + cells


class Voikko(unittest.TestCase):
    # Surface letters on the input side, the analysis on the output side.
    SYMBOLS = ["", "@P.X.ON@", "@D.X@", "[Ln]", "[Lee]", "[Lt]", "[Xp]", "[X]",
               "[Sn]", "[Sg]", "[Ny]", "[Tn1]", "[Ef]"] + list("aiklmnoptäA")

    def transducer(self):
        # Paths from state 0; each word spells its letters to state 1
        # ("end"), which is final.
        states = [[]]

        def path(surface, outputs):
            # Outputs first (on epsilon input), then the letters.
            prev = 0
            # Flag diacritics stand on both sides, as the real files have them.
            steps = [(o if o.startswith("@") else "", o) for o in outputs]
            steps += [(c, "") for c in surface]
            for k, (i, o) in enumerate(steps):
                states.append([])
                states[prev].append((i, o, len(states) - 1))
                prev = len(states) - 1
            states[prev].append(("FINAL", "", 0))

        for out in (["[Ln]", "[Xp]", *"koira", "[X]", "[Sn]", "[Ny]"],):
            path("koira", out)
        path("koiran", ["[Ln]", "[Xp]", *"koira", "[X]", "[Sg]", "[Ny]"])  # genitive
        path("Matti", ["[Lee]", "[Xp]", *"Matti", "[X]", "[Sn]", "[Ny]"])
        path("Anna", ["[Ln]", "[Xp]", *"Anna", "[X]", "[Sn]", "[Ny]"])  # capital
        path("olla", ["[Lt]", "[Xp]", *"olla", "[X]", "[Tn1]"])
        path("ollapa", ["[Lt]", "[Xp]", *"olla", "[X]", "[Tn1]", "[Ef]"])  # clitic
        path("kissa", ["[Ln]", "[Ln]", "[Xp]", *"kissa", "[X]", "[Sn]"])  # compound
        path("talot", ["[Ln]", "[Xp]", *"talo", "[X]", "[Sn]"])  # not its base form
        # A flag set on the way and then disallowed: no word.
        path("pala", ["@P.X.ON@", "@D.X@", "[Ln]", "[Xp]", *"pala", "[X]", "[Sn]"])
        # Only lower-case letters go into a word.
        syms = self.SYMBOLS + [c for c in "rsMtTv" if c not in self.SYMBOLS]
        return syms, states

    def test_lemmas(self):
        syms, states = self.transducer()
        with tempfile.TemporaryDirectory() as d:
            path = write(os.path.join(d, "mor.vfst"), vfst(syms, states), "wb")
            self.assertEqual(sources.voikko_lemmas(path), ["koira", "olla"])

    def test_overflow_count(self):
        # A state of more than 255 transitions keeps its count in the next cell.
        syms = ["", "[Ln]", "[Xp]", "[X]"] + list("abcdefghij")
        letters = syms[4:]
        states = [[], [("FINAL", "", 0)]]
        words = [a + b + c for a in letters for b in letters for c in letters[:3]]
        for w in words:
            prev = 0
            for i, o in [("", "[Ln]"), ("", "[Xp]")] + [("", c) for c in w] + [("", "[X]")] + [(c, "") for c in w]:
                states.append([])
                states[prev].append((i, o, len(states) - 1))
                prev = len(states) - 1
            states[prev].append(("", "", 1))
        self.assertGreater(len(states[0]), 255)
        with tempfile.TemporaryDirectory() as d:
            path = write(os.path.join(d, "mor.vfst"), vfst(syms, states), "wb")
            self.assertEqual(sources.voikko_lemmas(path), sorted(words))

    def test_rejects_other_files(self):
        with tempfile.TemporaryDirectory() as d:
            path = write(os.path.join(d, "x.vfst"), b"\0" * 32, "wb")
            with self.assertRaises(ValueError):
                sources.read_vfst(path)


def dictd(entries):
    """gcide-style (index text, dict bytes) of [(headwords, body)]."""
    b64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"

    def enc(n):
        s = ""
        while True:
            s = b64[n % 64] + s
            n //= 64
            if not n:
                return s

    data, index = b"", []
    for heads, body in entries:
        raw = body.encode()
        for h in heads:
            index.append("%s\t%s\t%s" % (h, enc(len(data)), enc(len(raw))))
        data += raw
    return "\n".join(["00databaseinfo\tA\tB"] + index) + "\n", data


class UsageLabels(unittest.TestCase):
    GCIDE = [
        (["bullshit"], "bullshit \\bullshit\\ n.\n   a false statement. [vulgar]\n"),
        (["bullshit"], "bullshit \\bullshit\\ v.\n   to talk nonsense. [vulgar\n      slang]\n"),
        # One sense marked, one not: the word stays.
        (["Bloody"], "Bloody \\Blood\"y\\, a.\n   1. Containing blood.\n      [1913 Webster]\n\n"
                     "   2. Used as a low epithet. [Vulgar]\n      [1913 Webster]\n"),
        # Marked in one entry of the headword, unmarked in the other.
        (["Bum"], "Bum \\Bum\\, n.\n   The buttock. [Vulgar]\n"),
        (["Bum"], "Bum \\Bum\\, n.\n   A humming noise.\n"),
        # A marked sub-entry is labelled, not its entry.
        (["Bone", "To make no bones"],
         "Bone \\Bone\\, n.\n   The hard tissue.\n\n   {To make no bones}, not to hesitate.\n      [Vulgar]\n"),
        # [Low] marks a colloquial word, not a vulgar one.
        (["Lummox"], "Lummox \\Lum\"mox\\, n.\n   A clumsy person. [Low]\n"),
        (["cunt"], "cunt \\cunt\\, n.\n   1. The pudenda. [vulgar\n      slang]\n\n"
                   "   2. A woman; -- usually considered obscene.\n"),
        (["Squaw", "Squaw man"], "Squaw \\Squaw\\, Squaw man \\Squaw man\\, n.\n   An offensive word. [offensive]\n"),
        # An entry that only mentions a headword does not label it.
        (["cum", "come"], "cum \\cum\\ n.\n   semen; -- also spelled {come}. [vulgar slang]\n"),
        # A marked entry in lower case, an unmarked one capitalised: one word.
        (["Dork"], "Dork \\Dork\\, n.\n   A fish.\n"),
        (["dork"], "dork \\dork\\, n.\n   The penis. [vulgar]\n"),
        # Prose that calls something else offensive is no mark.
        (["Bowdlerize"], "Bowdlerize \\Bowd\"ler*ize\\, v. t.\n   To omit the parts considered offensive.\n"),
    ]

    def test_gcide(self):
        index, data = dictd(self.GCIDE)
        with tempfile.TemporaryDirectory() as d:
            ipath = write(os.path.join(d, "gcide.index"), index)
            dpath = os.path.join(d, "gcide.dict.dz")
            with gzip.open(dpath, "wb") as f:
                f.write(data)
            got = sources.gcide_labels(ipath, dpath)
        self.assertEqual(got, {"bullshit": "gcide vulgar", "To make no bones": "gcide vulgar",
                               "cunt": "gcide vulgar", "Squaw": "gcide offensive",
                               "cum": "gcide vulgar",
                               "Squaw man": "gcide offensive"})

    def test_wordnet(self):
        noun = "\n".join([
            "  1 This software and database is being provided to you",
            # The usage domains.
            "00000100 10 n 02 ethnic_slur 0 slur 0 000 | a slur on someone's race",
            "00000200 10 n 01 obscenity 0 000 | an offensive or indecent word",
            # Members: by the ;u pointer, by a gloss label.
            "00000300 18 n 02 wop 0 dago 0 001 ;u 00000100 n 0000 | (ethnic slur) term",
            "00000400 18 n 01 turd 0 001 ;u 00000200 n 0000 | obscene term for feces",
            "00000500 18 n 01 boy 0 001 ;u 00000100 n 0000 | (ethnic slur) offensive",
            "00000600 18 n 01 boy 0 000 | a youthful male person",
            "00000700 18 n 01 redskin 0 000 | (offensive term) a Native American",
            "00000800 18 n 01 nark 0 000 | offensive term for an informer",
            "00000900 18 n 01 snob 0 000 | someone who makes a vulgar display of wealth",
        ]) + "\n"
        adj = "00001000 00 a 01 dago(a) 0 000 | (ethnic slur) relating to it\n"
        with tempfile.TemporaryDirectory() as d:
            write(os.path.join(d, "data.noun"), noun)
            write(os.path.join(d, "data.adj"), adj)
            write(os.path.join(d, "data.verb"), "")
            write(os.path.join(d, "data.adv"), "")
            got = sources.wordnet_labels(d)
        self.assertEqual(got, {"wop": "wordnet ethnic slur", "dago": "wordnet ethnic slur",
                               "turd": "wordnet obscene", "redskin": "wordnet offensive",
                               "nark": "wordnet offensive"})


class Readers(unittest.TestCase):
    def test_hunspell_stems(self):
        cases = [
            ("\ufeff3\nà\naba/B\nassinar/ajkL\n", ["à", "aba", "assinar"]),  # a BOM
            ("2\nkutya/1 po:noun\nmacska\tst:x\n", ["kutya", "macska"]),
            ("0\n", []),
        ]
        with tempfile.TemporaryDirectory() as d:
            for text, want in cases:
                with self.subTest(text=text[:12]):
                    path = write(os.path.join(d, "x.dic"), text)
                    self.assertEqual(sources.hunspell_stems(path), want)

    def test_read_lines(self):
        cases = [("a\nb\n", ["a", "b"]), ("a\r\nb", ["a", "b"]), ("", []),
                 ("a\x85b\n", ["a\x85b"]), ("e\u0301\n", ["é"])]
        with tempfile.TemporaryDirectory() as d:
            for text, want in cases:
                with self.subTest(text=text):
                    path = write(os.path.join(d, "x.txt"), text.encode("utf-8"), "wb")
                    self.assertEqual(sources.read_lines(path), want)


class Notices(unittest.TestCase):
    TEXT = ("Format: x\n\nFiles: *\nCopyright: a\nLicense: MPL-2.0\n\n"
            "Files: dictionaries/en/*\nCopyright: K\nLicense: custom0\n  Permission.\n\n"
            "Files: dictionaries/en/hyph_en_GB.dic\nLicense: custom-bsd\n\n"
            "Files: dictionaries/ro/*\nLicense: GPL-2 or LGPL-2.1\n")

    def test_stanzas(self):
        cases = [("dictionaries/en/*", "Files: dictionaries/en/*\nCopyright: K\nLicense: custom0\n  Permission."),
                 ("dictionaries/ro/*", "Files: dictionaries/ro/*\nLicense: GPL-2 or LGPL-2.1")]
        for files, want in cases:
            with self.subTest(files=files):
                self.assertEqual(report.copyright_stanzas(self.TEXT, files), want)
        with self.assertRaises(ValueError):
            report.copyright_stanzas(self.TEXT, "dictionaries/hu_HU/*")

    def test_file_header(self):
        dic = "3\n    About it\n    \n\n    Copyright (C) A\n\t  more\nword\n  not header\n"
        aff = ("\ufeff# Affix file\n# Released under LGPL.\nSET UTF-8\n"
               "# rules\nPFX A\n#   PHONE rules\n#   Copyright B\nPHONE 1\n")
        cases = [(dic, "indented", "    About it\n    \n\n    Copyright (C) A\n\t  more"),
                 (aff, "# Affix", "# Affix file\n# Released under LGPL."),
                 (aff, "#   PHONE", "#   PHONE rules\n#   Copyright B")]
        for text, where, want in cases:
            with self.subTest(where=where):
                self.assertEqual(report.file_header(text, where), want)

    def test_npm_notices(self):
        # Scoped names keep their "@"; each package gives its package.json
        # facts and its licence file verbatim, or, with none, the
        # permission notices of the licences it names.
        with tempfile.TemporaryDirectory() as d:
            npm_list = write(os.path.join(d, "npm-packages.txt"),
                             "# terms\n@scope/terms@1.0.0\nplain@2.0.1\nbare@0.1.0\n")
            self.assertEqual(report.npm_packages(npm_list), ["@scope/terms", "plain", "bare"])
            root = os.path.join(d, "node_modules")
            for name, meta, files in [
                    ("@scope/terms", {"version": "1.0.0", "license": "MIT",
                                      "author": {"name": "A. Writer", "email": "a@x"}},
                     {"LICENSE": "Copyright (c) 2020 A. Writer\n\nPermission is granted.\n"}),
                    ("plain", {"version": "2.0.1",
                               "licenses": [{"type": "MIT", "url": "u"}]},
                     {"license.md": "MIT text\n", "README.md": "not a licence"}),
                    ("bare", {"version": "0.1.0", "license": "ISC", "author": "someone"}, {})]:
                os.makedirs(os.path.join(root, name))
                write(os.path.join(root, name, "package.json"), json.dumps(meta))
                for fn, text in files.items():
                    write(os.path.join(root, name, fn), text)
            got = {n: report.npm_notice(root, n) for n in report.npm_packages(npm_list)}
        self.assertEqual(got["@scope/terms"],
                         "package.json: version 1.0.0, licence MIT\nauthor: A. Writer <a@x>"
                         "\n\nLICENSE:\n\nCopyright (c) 2020 A. Writer\n\nPermission is granted.")
        self.assertEqual(got["plain"], "package.json: version 2.0.1, licence MIT"
                                       "\n\nlicense.md:\n\nMIT text")
        self.assertIn("ISC licence, the permission notice (copyright: someone):\n\n"
                      "Permission to use, copy, modify, and/or distribute", got["bare"])
        self.assertIn("MIT licence, the permission notice (copyright: someone):\n\n"
                      "Permission is hereby granted", got["bare"])

    def test_every_source_has_notices(self):
        # Each package read for the list gives its notices, and only those.
        listed = {p for p, _ in report.NOTICE_SOURCES}
        same_file = {p for same in report.SAME_NOTICES.values() for p in same}
        tools_only = {"hunspell-tools"}
        self.assertEqual(listed | same_file | tools_only, set(sources.package_names()))
        self.assertEqual(set(report.LICENCES), set(sources.package_names()))


    @unittest.skipUnless(os.path.exists("/usr/share/doc/wamerican-insane/copyright"),
                         "the word list sources are not installed")
    def test_same_notices_are_the_same_file(self):
        for package, same in report.SAME_NOTICES.items():
            with open(os.path.join(report.DOC, package, "copyright"), "rb") as f:
                want = f.read()
            for other in same:
                with self.subTest(package=other):
                    with open(os.path.join(report.DOC, other, "copyright"), "rb") as f:
                        self.assertEqual(f.read(), want)


class Excluded(unittest.TestCase):
    def test_file_and_counts(self):
        src = {k: {"pool": 10, "langs": (k,), "excluded": []} for k in ("ro", "pt", "nl", "en", "eu")}
        src["ro"]["excluded"] = [("pula", "curated:ro"), ("fute", "curated:ro")]
        src["eu"]["excluded"] = [("fotze", "list:de"), ("wop", "label:wordnet-ethnic-slur")]
        fig = {"sources": src}
        self.assertEqual(report.excluded_tsv(fig),
                         "block\trule\tentry\n1\tcurated:ro\tpula\n1\tcurated:ro\tfute\n"
                         "6\tlist:de\tfotze\n6\tlabel:wordnet-ethnic-slur\twop\n")
        by_block, by_rule = report._excluded_tables(fig)
        self.assertIn("| 1 Romanian | ro | 10 | 2 |", by_block)
        self.assertIn("| all |  | 50 | 4 |", by_block)
        self.assertIn("| `curated:ro` | 2 | 0 | 0 | 0 | 0 | 2 |", by_rule)
        self.assertIn("| `list:de` | 0 | 0 | 0 | 0 | 1 | 1 |", by_rule)


def installed(names):
    out = subprocess.run(["dpkg-query", "-W", "-f=${db:Status-Abbrev}\\n"] + names,
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    return out.returncode == 0 and all(l.startswith("ii") for l in out.stdout.decode().split("\n") if l)


@unittest.skipUnless(shutil.which("dpkg-query") and installed(sources.package_names())
                     and os.path.isdir(sources.NODE_MODULES),
                     "the word list sources are not installed")
class RegenerationCheck(unittest.TestCase):
    """The check fails, naming the package, when the lock does not match."""

    def test_fails_on_a_version_that_differs(self):
        with tempfile.TemporaryDirectory() as d:
            tools = os.path.join(d, "tools")
            os.mkdir(tools)
            for name in ("check-regenerate.sh", "install-deps.sh", "packages.txt",
                         "compose_wordlist.py"):
                shutil.copy(os.path.join(HERE, name), tools)
            for name in ("wordlist", "terms"):
                shutil.copytree(os.path.join(HERE, name), os.path.join(tools, name),
                                ignore=shutil.ignore_patterns("__pycache__"))
            os.symlink(sources.NODE_MODULES, os.path.join(tools, "node_modules"))
            with open(os.path.join(HERE, "sources.lock")) as f:
                lock = f.read()
            lock = lock.replace("deb wdanish ", "deb wdanish 0.0-")
            lock = lock.replace("npm cuss ", "npm cuss 0.")
            write(os.path.join(tools, "sources.lock"), lock)
            run = subprocess.run(["sh", os.path.join(tools, "check-regenerate.sh")],
                                 stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                 timeout=600)
        out = run.stdout.decode()
        self.assertEqual(run.returncode, 1, out)
        self.assertIn("FAIL: installed versions differ from tools/sources.lock", out)
        self.assertRegex(out, r"deb wdanish: recorded 0\.0-\S+, installed ")
        self.assertRegex(out, r"npm cuss: recorded 0\.\S+, installed ")
        self.assertIn("sh tools/install-deps.sh && python3 tools/compose_wordlist.py", out)


if __name__ == "__main__":
    unittest.main()
