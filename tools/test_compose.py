"""Tests of the composition tool's own logic; no package needed.

    python3 -m unittest discover -s tools -p 'test_*.py'
"""

import itertools
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from wordlist import blocks, filters, report, selection, text  # noqa: E402
from wordlist.langs import EU_LANGS  # noqa: E402


class Folding(unittest.TestCase):
    def test_fold_ascii(self):
        cases = [
            ("café", "cafe"), ("Ärger", "Arger"), ("straße", "strasse"),
            ("smørrebrød", "smorrebrod"), ("ærø", "aero"), ("cœur", "coeur"),
            ("þorn", "thorn"), ("łódź", "lodz"), ("ñandú", "nandu"),
            # Romanian: comma-below and cedilla forms both fold.
            ("știință", "stiinta"), ("ştiinţă", "stiinta"), ("până", "pana"),
            ("împărat", "imparat"),
            ("ŋ", None), ("日本", None), ("plain", "plain"),
        ]
        for word, want in cases:
            with self.subTest(word=word):
                self.assertEqual(text.fold_ascii(word), want)

    def test_fold_keeps_latin1_when_asked(self):
        keep = text.LATIN1_LETTERS
        cases = [("één", "één"), ("reünie", "reünie"), ("ĳs", "ijs"),
                 ("ş", "s"), ("œuvre", "oeuvre")]
        for word, want in cases:
            with self.subTest(word=word):
                self.assertEqual(text.fold_ascii(word, keep), want)


class Sorting(unittest.TestCase):
    def test_romanian_order(self):
        # ă and â follow a, î follows i, ș follows s, ț follows t; ş = ș.
        want = ["a", "az", "ăla", "âna", "b", "ia", "iz", "îa", "sz", "șa",
                "şb", "tz", "ța"]
        for perm in (want[::-1], sorted(want), want[3:] + want[:3]):
            self.assertEqual(sorted(perm, key=text.romanian_key), want)

    def test_romanian_order_differs_from_byte_order_after_folding(self):
        words = ["sz", "șa"]
        folded = [text.fold_ascii(w) for w in sorted(words, key=text.romanian_key)]
        self.assertEqual(folded, ["sz", "sa"])  # byte order falls back here

    def test_base_letter_order(self):
        want = ["één", "eender", "ezel", "zee"]
        self.assertEqual(sorted(["zee", "ezel", "eender", "één"],
                                key=text.base_letter_key), want)
        # Byte order would put the accented word last.
        self.assertEqual(sorted(want)[-1], "één")

    def test_byte_order_puts_capitals_first(self):
        words = ["apple", "Zebra", "A_battery", "Aachen", "a"]
        self.assertEqual(sorted(words, key=text.byte_key),
                         ["A_battery", "Aachen", "Zebra", "a", "apple"])


class Form(unittest.TestCase):
    def test_valid_entry(self):
        cases = [
            ("a", True), ("Ä", True), ("é", True), ("ÿes", True),
            ("rock_'n'_roll", True), ("a.m.", True), ("and/or", True),
            ("yahoo!", True), ("what?", True), ('say"', True), ("ab cd", True),
            ("x" * 69, True), ("x" * 70, False), ("é" * 35, False),
            ("", False), ("_a", False), ("1a", False), ("'tis", False),
            ("a|b", False), ("a\nb", False), ("a\rb", False), ("a\0b", False),
            ("a×b", False), ("a÷b", False), ("ĳs", False), ("a;b", False),
            ("a\tb", False), ("\ufeffa", False),
        ]
        for entry, want in cases:
            with self.subTest(entry=entry):
                self.assertEqual(text.valid_entry(entry), want)

    def test_check_form_accepts(self):
        self.assertEqual(text.check_form(b"ab|"), ["ab"])
        self.assertEqual(text.check_form("a|één|c d|".encode()), ["a", "één", "c d"])

    def test_check_form_rejects(self):
        cases = [b"", b"a|", b"ab", b"|ab|", b"ab||c|", b"ab|c", b"ab|\n",
                 b"\xef\xbb\xbfab|", b"a\xffb|", b"ab|1c|", b"ab|a\xc3\x97b|",
                 ("x" * 70 + "|").encode()]
        for data in cases:
            with self.subTest(data=data[:20]):
                with self.assertRaises(ValueError):
                    text.check_form(data)

    def test_check_order(self):
        en = ["A_b", "Ab"] + ["b%03d" % i for i in range(blocks.EN_HEAD)]
        good = [("ro", ["a"]), ("pt", ["a", "b"]), ("en1", en[:blocks.EN_HEAD]),
                ("nl", ["één", "eender"]), ("en2", en[blocks.EN_HEAD:]),
                ("eu", ["a", "b"])]
        blocks.check_order(good)
        bad = [
            [good[1], good[0]] + good[2:],                         # block order
            good[:4] + [("en2", en[blocks.EN_HEAD:][::-1])] + good[5:],  # not increasing
            good[:5] + [("eu", ["a", "a"])],                        # repeat
            good[:3] + [("nl", ["eender", "één"])] + good[4:],      # base letters
            good[:2] + [("en1", en[:5])] + good[3:],                # block 3 size
        ]
        for case in bad:
            with self.subTest(blocks=[n for n, _ in case]):
                with self.assertRaises(ValueError):
                    blocks.check_order(case)


class Cleaning(unittest.TestCase):
    def test_clean_english(self):
        cases = [
            ("Adam's apple", "Adam's_apple"), ("ice cream", "ice_cream"),
            ("café", "cafe"), ("ne'er", "ne'er"), ("St. Louis", "St._Louis"),
            ("x-ray", "x-ray"), ("Aachen", "Aachen"), ("McDonald", "McDonald"),
            ("NASA", None), ("X", None), ("A-bomb", None), ("O'Brien", None),
            ("J. Edgar Hoover", None), ("A B C", None), ("C10H18O2", None),
            ("workers'", None), ("anti-", None), ("a  b", "a_b"),
            ("-ism", None), ("x" * 70, None),
            # Possessives glued to the next word, in SCOWL and from unmunch.
            ("snipe'sbill", None), ("dog'sbane", None), ("Bulawayo'sc", None),
            ("bo's'n", "bo's'n"), ("fo'c's'le", "fo'c's'le"), ("dog's-bane", "dog's-bane"),
            # Plural possessives glued on, and en_ZA's flag glued to a possessive.
            ("jews'harp", None), ("Pitres'rule", None), ("Zellick'sF", None),
            ("bos'n", "bos'n"), ("stuns'l", "stuns'l"), ("jews'_harp", "jews'_harp"),
            # Possessives, whatever the source.
            ("men's", None), ("New Year's", None), ("Alzheimer's", None),
            # Mixed-case parts; two-letter unit symbols and capitalised names stay.
            ("vCeskd", None), ("mmHg", None), ("argumentMaths", None),
            ("video iPod", None), ("smartSTIK-MD", None), ("pH", "pH"),
            ("pH scale", "pH_scale"), ("kW-hr", "kW-hr"), ("real McCoy", "real_McCoy"),
            ("d'Azur", "d'Azur"), ("o'Clock", "o'Clock"),
            # Stress marks beside the plain word; transliterations stay.
            ("betra'ying", None), ("Jed'dah", None), ("Qur'an", "Qur'an"),
        ]
        for word, want in cases:
            with self.subTest(word=word):
                self.assertEqual(filters.clean_english(word), want)

    def test_clean_foreign(self):
        cases = [
            (("Aachen",), "aachen"), (("DNA",), None), (("ærø",), "aero"),
            (("peut-être", text.LATIN1_LETTERS - set("ê"), "-"), "peut-etre"),
            (("peut-être",), None), (("één", text.LATIN1_LETTERS), "één"),
            (("auto's",), None), (("iPod",), None), (("",), None),
        ]
        for args, want in cases:
            with self.subTest(args=args[0]):
                self.assertEqual(filters.clean_foreign(*args), want)

    def test_gcide_headword(self):
        known = {"Pharisee", "Ma'am", "fo'c's'le", "Cordoba", "tother"}
        cases = [
            ("Caf'e", "cafe"), ("e'er", "e'er"), ("Toison d'Or", "Toison d'Or"),
            ("Pharisee", "Pharisee"), ("Wheat moth", "wheat moth"),
            ("To hark back", None), ("A dark horse", None),
            ("Theorem of Pappus", "Theorem of Pappus"),
            # Stress marks go; apostrophes stay.
            ("Fres'nel' lan'tern", "fresnel lantern"), ("Par'a rubber", "para rubber"),
            ("Fruit'y", "fruity"), ("Apostles' creed", "apostles' creed"),
            ("Won't", "won't"), ("We'll", "we'll"), ("Young'un", "young'un"),
            ("Four-o'clock", "four-o'clock"), ("Bois d'arc", "bois d'arc"),
            ("Dog's-bane", "dog's-bane"),
            # After an apostrophe the acute mark doubles it.
            ("Coup d''etat", "coup d'etat"), ("Drap d''et'e", "drap d'ete"),
            ("Cong'e d''elire", "conge d'elire"),
            # An acute E at the start of a word; "'em" is "them".
            ("Tiers 'etat", "tiers etat"), ("'Eclair", "eclair"), ("'Em", "'Em"),
            ("Battery en 'echarpe", "battery en echarpe"),
            # On another vowel after a first capital, when the word is known.
            ("C'ordoba", "Cordoba"), ("T'other", "t'other"),
            # Known spellings are kept as they are.
            ("Ma'am", "Ma'am"), ("fo'c's'le", "fo'c's'le"),
            # Lists of synonyms with WordNet's markers glued on.
            ("deadprenominal", None),
            ("abutting adjacent adjoining borderingprenominal conterminous", None),
            ("prenominal", "prenominal"),
        ]
        for head, want in cases:
            with self.subTest(head=head):
                self.assertEqual(filters.gcide_headword(head, known), want)

    def test_gcide_split_words(self):
        # A space inside one word, left by the heading's syllable marks.
        lower = {"analogously", "recoverance", "soso", "so", "capotasto", "capo",
                 "rock"}
        cases = [("Analo gously", None), ("Re coverance", None),
                 ("So so", "so so"), ("Capo tasto", "capo tasto"),
                 ("Rock salt", "rock salt")]
        for head, want in cases:
            with self.subTest(head=head):
                self.assertEqual(filters.gcide_headword(head, set(), lower), want)

    def test_without_garbled_copies(self):
        # é read as code page 437 and cut to ASCII is "T", è "F", ä "S".
        words = ["cérébrale", "cTrTbrale", "Barré", "BarrT", "système", "systFme",
                 "friedländeri", "friedlSnderi", "AccuTech", "CareTone", "sclTrose",
                 "ClickX"]
        self.assertEqual(filters.without_garbled_copies(words),
                         ["cérébrale", "Barré", "système", "friedländeri", "AccuTech",
                          "CareTone", "sclTrose", "ClickX"])

    def test_phrase_words(self):
        pool = {"Acacia_catechu", "acacia", "well-being", "well", "rock_'n'_roll"}
        self.assertEqual(filters.phrase_words(pool), {"catechu", "being", "rock", "roll"})


class Selection(unittest.TestCase):
    # 26 * 26 * 8 words of lengths 2..9 and a few long ones.
    POOL = ["".join(p) + "x" * k for p in itertools.product("abcdefghijklmnopqrstuvwxyz", repeat=2)
            for k in range(8)] + ["long" + "y" * k for k in range(20, 60)]

    def test_count_and_mean(self):
        for count, mean in ((1000, 4.0), (2500, 5.5), (4000, 6.0)):
            with self.subTest(count=count, mean=mean):
                sel = selection.select_by_length(self.POOL, count, mean, b"k")
                self.assertEqual(len(sel), count)
                self.assertEqual(len(set(sel)), count)
                self.assertTrue(set(sel) <= set(self.POOL))
                got = sum(map(text.blen, sel)) / count
                self.assertAlmostEqual(got, mean, delta=0.05)

    def test_deterministic_and_order_free(self):
        a = selection.select_by_length(self.POOL, 2000, 5.0, b"k")
        b = selection.select_by_length(list(reversed(self.POOL)), 2000, 5.0, b"k")
        self.assertEqual(a, b)
        self.assertNotEqual(a, selection.select_by_length(self.POOL, 2000, 5.0, b"other"))

    def test_cap_keeps_the_tail(self):
        plain = selection.select_by_length(self.POOL, 2000, 5.0, b"k")
        capped = selection.select_by_length(self.POOL, 2000, 5.0, b"k", cap=4)
        self.assertEqual(max(map(text.blen, plain)) < 20, True)
        self.assertGreater(sum(1 for w in capped if w.startswith("long")), 0)

    def test_length_function(self):
        lengths = {w: 1 if w.endswith("x") else 9 for w in self.POOL}
        sel = selection.select_by_length(self.POOL, 1000, 1.0, b"k", length=lengths.get)
        self.assertTrue(all(lengths[w] == 1 for w in sel))

    def test_small_pool_is_taken_whole(self):
        self.assertEqual(selection.select_by_length(["b", "a", "a"], 5, 1.0, b"k"), ["a", "b"])


def pick_by_rule(text, p):
    """The run's pick rule, written out from its description."""
    start = text.rfind("|", 0, p + 1) + 1
    return text[start:text.index("|", start)]


class Figures(unittest.TestCase):
    def test_pick_distribution_matches_pick_rule(self):
        for entries in (["ab", "c", "defg"], ["a", "bb", "a", "ccc", "dddddd"],
                        ["é", "xy"]):
            with self.subTest(entries=entries):
                data = "".join(e + "|" for e in entries).encode()
                n = len(data)
                # Count by byte position, as the run does.
                counts = {}
                for p in range(1, n - 1):
                    start = data.rfind(b"|", 0, p + 1) + 1
                    ln = data.index(b"|", start) - start
                    counts[ln] = counts.get(ln, 0) + 1
                want = {ln: c / (n - 2) for ln, c in counts.items()}
                got = report.pick_distribution([text.blen(e) for e in entries])
                self.assertEqual(set(got), set(want))
                for ln in want:
                    self.assertAlmostEqual(got[ln], want[ln])

    def test_pick_rule_helper(self):
        listed = "ab|c|defg|"
        self.assertEqual([pick_by_rule(listed, p) for p in range(1, len(listed) - 1)],
                         ["ab", "c", "c", "defg", "defg", "defg", "defg", "defg"])

    def test_acceptance_rate_by_enumeration(self):
        entries = ["ab", "c", "defg", "hijklmnop", "qrstuvwxyzabcdef"]
        listed = "".join(e + "|" for e in entries)
        positions = range(1, len(listed) - 1)
        for mx, mn in ((30, 20), (24, 20), (25, 25), (12, 0), (10, 9), (4, 4)):
            digits = 4 if mx >= 25 else 3
            ok = sum(1 for p, q in itertools.product(positions, repeat=2)
                     if mn <= len(pick_by_rule(listed, p)) + len(pick_by_rule(listed, q)) + digits <= mx)
            want = ok / len(positions) ** 2
            pick = report.pick_distribution([len(e) for e in entries])
            with self.subTest(mx=mx, mn=mn):
                self.assertAlmostEqual(report.acceptance_rate(pick, mx, mn), want)

    def test_block_table(self):
        fig = report.figures([("ro", ["ab", "c"]), ("pt", ["dé"])])
        self.assertEqual(fig["bytes"], 9)
        self.assertEqual([(b["first_entry"], b["last_entry"], b["first_byte"], b["last_byte"])
                          for b in fig["blocks"]], [(0, 1, 0, 4), (2, 2, 5, 8)])
        self.assertEqual(fig["chars"]["utf8_entries"], 1)
        self.assertEqual(fig["length"]["median"], 2)


class DropsAll:
    """A stand-in filter: drops the entries it names, leaves one npm hit open."""

    def __init__(self, drop, open_hit=None):
        self.drop, self.open_hit = drop, open_hit

    def judge(self, entry, langs):
        if entry in self.drop:
            return self.drop[entry], ()
        return None, (("en", entry),) if entry == self.open_hit else ()


class Composition(unittest.TestCase):
    """The filter and selection phases and the assembly of the six blocks,
    on pools small enough that each block takes all that the filter keeps."""

    def pools(self):
        en = ["A_%03d" % i for i in range(blocks.EN_HEAD)] + ["b%02d" % i for i in range(9)]
        eu = {"fotze": 1 << EU_LANGS.index("de"), "haus": 1 << EU_LANGS.index("de"),
              "mano": 1 << EU_LANGS.index("es") | 1 << EU_LANGS.index("it")}
        size = {l: 2 for l in EU_LANGS}
        pools = {"ro": {"aba": "aba", "pulă": "pula", "casă": "casa"},
                 "pt": {"porra": "porra", "mão": "mao"},
                 "nl": {"kut": "kut", "één": "één"},
                 "en": dict.fromkeys(en), "eu": eu}
        report = {n: {} for n in ("ro", "pt", "nl", "en")}
        report["eu"] = {"sources": size}
        return pools, report, size

    def compose(self, f):
        pools, rep, size = self.pools()
        out, rep = blocks.compose_pools(pools, rep, size, f)
        data, blks = blocks.assemble(out)
        return text.check_form(data), blks, rep

    def test_kept_entries_all_reach_the_list(self):
        drop = {"pulă": "exact:ro", "porra": "word:pt", "kut": "compound:nl",
                "b03": "word:en", "A_005": "part:en", "fotze": "word:de"}
        entries, blks, rep = self.compose(DropsAll(drop))
        pools = self.pools()[0]
        want = set()
        for n in ("ro", "pt", "nl"):
            want.update(v for k, v in pools[n].items() if k not in drop)
        want.update(w for n in ("en", "eu") for w in pools[n] if w not in drop)
        self.assertEqual(sorted(entries), sorted(want))
        b = dict(blks)
        self.assertEqual(len(b["en1"]), blocks.EN_HEAD)
        self.assertEqual(b["en1"] + b["en2"], sorted(w for w in pools["en"] if w not in drop))
        excluded = {(n, e, r) for n in ("ro", "pt", "nl", "en", "eu") for e, r in rep[n]["excluded"]}
        self.assertEqual(excluded, {("ro", "pulă", "exact:ro"), ("pt", "porra", "word:pt"),
                                    ("nl", "kut", "compound:nl"), ("en", "b03", "word:en"),
                                    ("en", "A_005", "part:en"), ("eu", "fotze", "word:de")})
        self.assertEqual(rep["eu"]["selected"]["de"], 1)
        self.assertEqual(rep["undecided"], [])

    def test_undecided_hits_stop_the_composition(self):
        with self.assertRaisesRegex(blocks.Undecided, "en\tb01\tb01"):
            self.compose(DropsAll({}, open_hit="b01"))
        pools, rep, size = self.pools()
        _, rep = blocks.compose_pools(pools, rep, size, DropsAll({}, open_hit="b01"),
                                      undecided_ok=True)
        self.assertEqual(blocks.undecided_rows(rep["undecided"]), [("en", "b01", "b01")])


# Stands in for the composer in a copy of tools/: prints the lock for
# --versions, else writes the fixture's files where it is told.
FAKE_COMPOSE = """import shutil, sys
args = sys.argv[1:]
here = sys.path[0]
if args == ["--versions"]:
    sys.stdout.write(open(here + "/sources.lock").read())
    sys.exit(0)
opts = dict(zip(args[::2], args[1::2]))
for opt, name in (("--out", "wordlist.txt"), ("--readme", "README.md"),
                  ("--notices", "NOTICES"), ("--excluded", "excluded.tsv"),
                  ("--lock", "sources.lock")):
    shutil.copy(here + "/fixture/" + name, opts[opt])
"""


class RegenerationComparison(unittest.TestCase):
    """tools/check-regenerate.sh compares what the tool writes with the
    committed files: one byte off in any of them fails the check."""

    FILES = {"wordlist.txt": b"abc|de|", "README.md": b"# list\n", "NOTICES": b"n\n",
             "excluded.tsv": b"block\trule\tentry\n"}

    def check(self, committed):
        with tempfile.TemporaryDirectory() as d:
            tools, data = os.path.join(d, "tools"), os.path.join(d, "data")
            os.makedirs(os.path.join(tools, "fixture"))
            os.mkdir(data)
            shutil.copy(os.path.join(HERE, "check-regenerate.sh"), tools)
            with open(os.path.join(tools, "install-deps.sh"), "w") as f:
                f.write("exit 0\n")
            with open(os.path.join(tools, "compose_wordlist.py"), "w") as f:
                f.write(FAKE_COMPOSE)
            for name, body in list(self.FILES.items()) + [("sources.lock", b"deb x 1\n")]:
                with open(os.path.join(tools, "fixture", name), "wb") as f:
                    f.write(body)
            with open(os.path.join(tools, "sources.lock"), "wb") as f:
                f.write(b"deb x 1\n")
            for name, body in committed.items():
                with open(os.path.join(data, name), "wb") as f:
                    f.write(body)
            run = subprocess.run(["sh", os.path.join(tools, "check-regenerate.sh")],
                                 stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=60)
        return run.returncode, run.stdout.decode()

    def test_same_bytes_pass(self):
        code, out = self.check(self.FILES)
        self.assertEqual(code, 0, out)
        self.assertIn("check-regenerate: ok", out)

    def test_one_byte_off_fails(self):
        cases = [("wordlist.txt", b"abc|df|", "data/wordlist.txt differs"),
                 ("wordlist.txt", b"abc|de", "data/wordlist.txt differs"),
                 ("README.md", b"# list!\n", "data/README.md is not"),
                 ("NOTICES", b"m\n", "data/NOTICES is not"),
                 ("excluded.tsv", b"block\trule\tentry\n\n", "data/excluded.tsv is not")]
        for name, body, message in cases:
            with self.subTest(file=name, body=body):
                code, out = self.check({**self.FILES, name: body})
                self.assertEqual(code, 1, out)
                self.assertIn(message, out)


if __name__ == "__main__":
    unittest.main()
