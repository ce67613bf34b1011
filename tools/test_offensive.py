"""Tests of the offensive-entry filter: its rules and morphology on small
fixtures, the real term data on the examples it must catch and the false
friends it must keep, and the shipped list against the filter."""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from wordlist import blocks, sources  # noqa: E402
from wordlist.langs import BLOCK_LANGS, EU_LANGS, committed_blocks  # noqa: E402
from wordlist.morphology import inflections  # noqa: E402
from wordlist.npm_terms import package_terms  # noqa: E402
from wordlist.offensive import OffensiveFilter  # noqa: E402
from wordlist.terms import allowed_words, curated_terms, fold, ordinary_terms  # noqa: E402

TERMS = os.path.join(HERE, "terms")
NODE_MODULES = os.path.join(HERE, "node_modules")
EN, NL, RO, PT, EU = (BLOCK_LANGS[b] for b in ("en", "nl", "ro", "pt", "eu"))

# A stand-in for the naughty-words package: only its file layout matters.
FIXTURE_NPM = {
    "en": ["bollocks", "cock", "dago", "son of a bitch", "cunt"],
    "es": ["puta", "cabron"],
    "nl": ["kut"],
    "de": ["fotze"],
}
FIXTURE_TERMS = {
    "en.tsv": "shit\tobscene\tstem\nnigg\tslur\tprefix\ncoon\tslur\tword\n"
              "son of a bitch\tvulgar\tword\nhalf-bastard\tvulgar\tword\n"
              "pussy\tvulgar\tentry\tnot pussy_willow\ngap\tslur\tword\n"
              "cunt\tobscene\tstem\nChinks\tslur\tcased\n",
    "en.allow.tsv": "Shittáh\ttree of the Bible\nscunthorpe\tplace name\n",
    "en.ordinary.tsv": "cock\trooster\nmickey\tlabel: a given name\n",
    "nl.tsv": "neger\tslur\tcompound\nmof\tslur\texact\n",
    "nl.allow.tsv": "negere\tto ignore\n",
    "ro.tsv": "fut\tobscene\tprefix\ncurva\tobscene\tword\n",
    "ro.allow.tsv": "futil\tfutile\n",
    "fi.tsv": "neekeri\tslur\tcompound\n",
    "es.tsv": "puta\tobscene\tword\n",
    "de.tsv": "vögeln\tobscene\tword\nneger\tslur\tcompound\n",
}


def write_terms(root, files, npm=FIXTURE_NPM):
    """A terms directory and a node_modules with one fixture package."""
    terms = os.path.join(root, "tools", "terms")
    nw = os.path.join(root, "tools", "node_modules", "naughty-words")
    os.makedirs(terms)
    os.makedirs(nw)
    for lang, words in npm.items():
        with open(os.path.join(nw, lang + ".json"), "w") as f:
            json.dump(words, f)
    with open(os.path.join(nw, "package.json"), "w") as f:
        json.dump({"name": "naughty-words", "version": "9.9.9"}, f)
    with open(os.path.join(terms, "npm-packages.txt"), "w") as f:
        f.write("naughty-words@9.9.9\n")
    for name, body in files.items():
        with open(os.path.join(terms, name), "w", encoding="utf-8") as f:
            f.write("# header\n" + body)
    return terms


class FixtureFilter(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp()
        cls.terms = write_terms(cls.tmp, FIXTURE_TERMS)
        cls.f = OffensiveFilter(cls.terms, labelled={"Darkie": "ethnic slur",
                                                     "gippo": "offensive",
                                                     "Mickey": "ethnic slur"})

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp)

    def test_rules(self):
        cases = [
            # word: the whole entry, a part with every separator, endings
            ("Coon", EN, "word:en"),
            ("coons", EN, "word:en"),
            ("coon-dog", EN, "part:en"),
            ("big_coon", EN, "part:en"),
            ("o'coon", EN, "part:en"),
            ("St.coon", EN, "part:en"),
            ("coon bandit", EN, "part:en"),
            # a phrase: joined, hyphenated, its last part with endings, or a
            # run of parts inside a longer entry
            ("Sonofabitch", EN, "word:en"),
            ("son-of-a-bitches", EN, "word:en"),
            ("big_son_of_a_bitch_day", EN, "part:en"),
            ("son_of_a_big_bitch", EN, None),
            ("half-bastards", EN, "word:en"),
            ("half_bastards_day", EN, "part:en"),
            # short terms: consonant doubling, but no reach into other words
            ("gapping", EN, "word:en"),
            ("gapped", EN, "word:en"),
            ("gape", EN, None),
            # entry: the whole entry only
            ("pussies", EN, "entry:en"),
            ("pussy_willow", EN, None),
            # exact: no endings
            ("mof", NL, "exact:nl"),
            ("moffel", NL, None),
            # stem anywhere inside a part, prefix only at a part's start
            ("Dipshit", EN, "stem:en"),
            ("holy_bullshitting", EN, "stem:en"),
            ("niggling", EN, "prefix:en"),
            ("the_niggard", EN, "prefix:en"),
            ("snigger", EN, None),
            ("kankerneger", NL, "compound:nl"),
            ("neekeriorja", EU, "compound:fi"),
            # terms keep to the blocks of their languages
            ("neekeriorja", NL, None),
            ("curva", PT, None),
            ("curvele", RO, "word:ro"),
            ("coon", EU, None),
            ("puta", PT, None),
            ("la_puta", EU, "part:es"),
            ("durchgevögelt", EU, "word:de"),
            # the allow-list, folded like the terms, in its language's blocks
            ("shittah", EN, None),
            ("shittah_shit", EN, "stem:en"),
            ("negeren", NL, None),
            ("negeren", EU, "compound:de"),  # the Dutch allow-list stays Dutch
            ("futil", RO, None),
            ("futu", RO, "prefix:ro"),
            # folding: accents, Norwegian o-slash
            ("Kúnt", EN, None),
            ("cúnts", EN, "stem:en"),
            ("pütas", EU, "word:es"),
            # usage labels: whole entry and parts, the English block only
            ("darkie", EN, "label:ethnic-slur"),
            ("Gippo-land", EN, "label:offensive"),
            ("darkie", EU, None),
            # a label yields to a reviewer's ordinary-word row
            ("Mickey", EN, None),
            # cased: the whole entry as written
            ("Chinks", EN, "cased:en"),
            ("chinks", EN, None),
            ("Chinks_day", EN, None),
            # npm terms alone drop nothing
            ("bollocks", EN, None),
            ("fotze", EU, None),
            ("kut", NL, None),
            ("cocktail", EN, None),
            ("Scunthorpe", EN, None),
            ("a", EN, None),
        ]
        for entry, langs, want in cases:
            with self.subTest(entry=entry, langs=langs):
                self.assertEqual(self.f.reason(entry, langs), want)

    def test_undecided_npm_hits(self):
        # What a kept entry leaves open: npm terms of the block's languages
        # that equal the entry or an inflected form of it, with no
        # ordinary-word row.
        cases = [
            ("bollocks", EN, {("en", "bollocks")}),
            ("dagos", EN, {("en", "dago")}),
            ("Dago", EU, set()),            # English terms keep to English
            ("kut", NL, {("nl", "kut")}),
            ("kut", EU, set()),
            ("fotzen", EU, {("de", "fotze")}),
            ("cabrona", EU, {("es", "cabron")}),
            ("cock", EN, set()),            # an ordinary word in English
            ("cocks", EN, set()),
            ("big_dago", EN, set()),        # parts are the curated terms' business
        ]
        for entry, langs, want in cases:
            with self.subTest(entry=entry, langs=langs):
                self.assertIsNone(self.f.reason(entry, langs))
                self.assertEqual(set(self.f.undecided(entry, langs)), want)
                rule, hits = self.f.judge(entry, langs)
                self.assertEqual((rule, set(hits)), (None, want))
        self.assertEqual(self.f.judge("coons", EN), ("word:en", ()))

    def test_versions(self):
        self.assertEqual(self.f.versions(), [("npm", "naughty-words", "9.9.9")])

    def test_missing_package_is_named(self):
        with self.assertRaisesRegex(FileNotFoundError, "naughty-words"):
            OffensiveFilter(self.terms, node_modules=os.path.join(self.tmp, "nowhere"))


class Helpers(unittest.TestCase):
    def test_fold(self):
        cases = [("Dipshit", "dipshit"), ("god-damn", "god_damn"),
                 ("o'clock.x y", "o_clock_x_y"), ("Jøder", "joder"),
                 ("Straße", "strasse"), ("ÆBLE", "aeble"), ("çà", "ca")]
        for s, want in cases:
            with self.subTest(text=s):
                self.assertEqual(fold(s), want)

    def test_inflections(self):
        cases = [
            ("en", "spic", {"spic", "spics"}, {"spiced", "spices", "spicy"}),
            ("en", "gap", {"gaps", "gapping", "gapped"}, {"gape", "gapes", "gapper"}),
            ("en", "retard", {"retards"}, {"retarder", "retarders"}),
            ("en", "dyke", {"dykes", "dykey"}, {"dykees"}),
            ("en", "wanker", {"wankers"}, set()),
            ("ca", "cabro", {"cabros"}, {"cabra"}),
            ("en", "tranny", {"trannies", "trannys"}, set()),
            ("en", "half_bastard", {"half_bastards", "halfbastards", "half_bastard"},
             {"half_bastardd"}),
            ("en", "son_of_a_bitch", {"son_of_a_bitches", "sonofabitch"}, set()),
            ("nl", "nikker", {"nikkertje", "nikkers", "nikkertjes"}, set()),
            ("de", "vogeln", {"gevogelt", "durchgevogelt", "vogelnd", "vogelt",
                              "vogelte", "durchvogeln", "rumgevogelt", "vervogelt"},
             {"vogelgt"}),
            ("de", "ficken", {"gefickt", "fickend", "abgefickte", "herumgefickt",
                              "verfickt"}, {"gegefickt"}),
            ("it", "cazzo", {"cazzi", "cazza"}, set()),
            ("es", "puto", {"puta", "putas", "putos"}, set()),
            ("es", "maricon", {"maricona", "maricones"}, set()),
            ("pt", "sapatao", {"sapatoes", "sapatona"}, set()),
            ("fr", "salaud", {"salauds"}, set()),
            ("fi", "huora", {"huoran", "huorat", "huoralla", "huoria", "huorien"}, set()),
            ("ro", "curva", {"curve", "curvele", "curvei"}, set()),
            ("sv", "fitta", {"fittan", "fittas", "fittor"}, {"fittaar"}),
            ("sv", "hora", {"horor", "horan"}, {"horen"}),
            ("no", "fitte", {"fitter", "fittene"}, set()),
            ("no", "pik", {"piks"}, {"piken", "pikene"}),
        ]
        for lang, term, has, lacks in cases:
            with self.subTest(lang=lang, term=term):
                forms = inflections(term, lang)
                self.assertTrue(has <= forms, has - forms)
                self.assertFalse(lacks & forms)


class TermFiles(unittest.TestCase):
    """The term files' formats: what is read, what is refused."""

    def test_bad_rows_are_refused(self):
        cases = [
            ("ro.tsv", "pula\tobscene"), ("ro.tsv", "pula\trude\tword"),
            ("ro.tsv", "pula\tobscene\tsubstring"), ("ro.tsv", "pula\tobscene\tword\tx\ty"),
            ("ro.tsv", "pula\tobscene\town"),
            ("ro.allow.tsv", "futil"), ("ro.ordinary.tsv", "pula\t"),
        ]
        read = {".tsv": curated_terms, ".allow.tsv": allowed_words,
                ".ordinary.tsv": ordinary_terms}
        for name, row in cases:
            with self.subTest(name=name, row=row):
                tmp = tempfile.mkdtemp()
                self.addCleanup(shutil.rmtree, tmp)
                with open(os.path.join(tmp, name), "w") as f:
                    f.write(row + "\n")
                with self.assertRaises(ValueError):
                    read[name[2:]](tmp)

    def test_rows_are_read_folded(self):
        tmp = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, tmp)
        for name, body in (("de.tsv", "Vögeln\tvulgar\tword\tto shag\n"),
                           ("de.allow.tsv", "Faszín\tfascinate\n"),
                           ("de.ordinary.tsv", "Schwanz-Flosse\ttail fin\n")):
            with open(os.path.join(tmp, name), "w", encoding="utf-8") as f:
                f.write(body)
        self.assertEqual(curated_terms(tmp), {"de": [("vogeln", "vulgar", "word")]})
        self.assertEqual(allowed_words(tmp), {"de": ["faszin"]})
        self.assertEqual(ordinary_terms(tmp), {"de": ["schwanz_flosse"]})


class CuratedData(unittest.TestCase):
    """The committed term files parse and hold what the filter needs."""

    def test_curated_files_parse(self):
        terms = curated_terms(TERMS)
        for lang in ("ro", "nl", "de", "sv", "no", "da", "fi", "hu", "pt", "ca", "en"):
            with self.subTest(lang=lang):
                self.assertTrue(terms.get(lang))
        allowed_words(TERMS)
        ordinary_terms(TERMS)

    def test_every_allowed_word_masks_a_term(self):
        # An allowed word that holds no stem or compound, and begins with no
        # prefix, of a language that shares a block with its own masks
        # nothing: it is stale, or its term was renamed or moved.
        terms = curated_terms(TERMS)
        for lang, words in allowed_words(TERMS).items():
            near = {l for ls in BLOCK_LANGS.values() if lang in ls for l in ls}
            mine = [(k, kind) for l in sorted(near) for k, _, kind in terms.get(l, ())]
            subs = [k for k, kind in mine if kind in ("stem", "compound")]
            prefixes = tuple(k for k, kind in mine if kind == "prefix")
            for a in words:
                with self.subTest(lang=lang, allowed=a):
                    self.assertTrue(any(s in a for s in subs) or a.startswith(prefixes))


npm_installed = unittest.skipUnless(
    os.path.isdir(os.path.join(NODE_MODULES, "naughty-words")),
    "npm term packages not installed (tools/install-deps.sh)")


@npm_installed
class RealData(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.f = OffensiveFilter(TERMS)

    def test_each_package_gives_terms(self):
        for name in self.f.packages:
            with self.subTest(package=name):
                got = package_terms(NODE_MODULES, name)
                self.assertTrue(got)
                for lang, terms in got.items():
                    self.assertGreater(len(terms), 5, lang)

    def test_caught(self):
        cases = [
            (("en",), "Chinks Gooks Dago Kaffir Golliwog Pickaninny Yids Kike "
                      "Trannie Retard Coons Cocksucker Dickhead Dipshit Horseshit "
                      "Sonofabitch god-damn jerk-off bullshitted motherfucking "
                      "nigger_heaven Wetbacks"),
            (("nl",), "nikkertje kankerneger negers klootzak kutwijf"),
            (EU_LANGS, "neekeriorja joder buzi fasza fotze hurensohn arschloch "
                 "neger negrer fitta vittu kurva puta collons merda"),
            (("ro",), "pula futu futut curva curve curvele jidani jidan rejidanit "
                      "pizda muie"),
            (("pt",), "caralho porra foder buceta viado punheta cagou mijar"),
            (EU_LANGS, "follaran putanero merdait wichst negerarbeid "
                 "kanaken kaelling fittan fittor horan kuken zigenarna"),
            # Forms and compounds that the packaged lists lack.
            (("en",), "shitten goddamnedest pooftahs tight-arsed gangbangs"),
            (("nl",), "roetmop sodemieteren klotefilm tieten bruinwerker "
                      "hockeysletten kontgat gegangbangd hoerachtige kloothommels"),
            (("ro",), "coiului poponete cioroiul fatalaule lindicul necacat cacase "
                      "cacand"),
            (("pt",), "tesao rameira cus"),
            (EU_LANGS, "enculaient couillonne emmerdait branlerait chieront nichons "
                 "negrillon mohrenkopf zigeunerleben kneppet homseklubb "
                 "dritsekken efterbliven runkar xarnegos gavatxos "
                 "malparits rohadek szarhazi machorra huren fickten fittene "
                 "fissen fitter horkarlen titoles zsidozik australnegere bladnegeren"),
            (("en",), "Eyeties frogeater cockteasers woofters shvartze bare-assed "
                      "whack_off"),
        ]
        for langs, words in cases:
            for w in words.split():
                with self.subTest(entry=w, langs=langs):
                    self.assertIsNotNone(self.f.reason(w, langs))


    def test_kept(self):
        cases = [
            (("en",), "Scunthorpe cocktail assassin grape shittah class passage "
                      "Hancock peacock therapist analysis Dickens"),
            (("nl",), "negeren hoera blijer knikkers catering disciplinegerichte"),
            (EU_LANGS, "marsch barsch harsch forsvarschef schwanken minutter profitto "
                 "anhorungen ficka follaje negerade faszination basszus "
                 "trapporna strontium mutter blatter piken poker staket fanen "
                 "horen"),
            (("ro",), "futil futurism nefuturist curvilinie populatie pornire "
                      "negroenlandez"),
            (("nl",), "godvergeten stationsletter versleten bofkont"),
            (EU_LANGS, "enculpar enculturacio branlant branlante chierici sludder "
                 "kludder erkesludder thomsen javelliser caralluma putzen "
                 "ficktjuv kussen dinge sopelimen"),
            (("ro",), "impoponare coincide coiot rahatul"),
            (("pt",), "circuntornar gozo gozadas tesoura"),
        ]
        for langs, words in cases:
            for w in words.split():
                with self.subTest(entry=w, langs=langs):
                    self.assertIsNone(self.f.reason(w, langs))


def sources_installed():
    try:
        names = sources.package_names()
        out = subprocess.run(["dpkg-query", "-W", "-f=${db:Status-Abbrev}\\n"] + names,
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    except OSError:
        return False
    return out.returncode == 0 and all(l.startswith("ii") for l in out.stdout.decode().split("\n") if l)


@npm_installed
@unittest.skipUnless(sources_installed(),
                     "the word list sources are not installed (tools/install-deps.sh); "
                     "the shipped list is not checked against the filter")
class ShippedList(unittest.TestCase):
    """The committed data/wordlist.txt, block by block, holds nothing that
    the filter, with the dictionaries' usage labels, would drop."""

    def test_filter_rejects_nothing(self):
        f = OffensiveFilter(TERMS, labelled=blocks.usage_labels(), node_modules=NODE_MODULES)
        for block, entries in committed_blocks(os.path.dirname(HERE)).items():
            langs = BLOCK_LANGS[block]
            dropped = [(e, r) for e in entries for r in (f.reason(e, langs),) if r]
            with self.subTest(block=block):
                self.assertEqual(dropped[:20], [], "%d entries" % len(dropped))


if __name__ == "__main__":
    unittest.main()
