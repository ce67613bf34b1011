"""Tests of the offensive-entry filter: matching rules on a small fixture,
and the real term data on the examples it must catch and the false friends
it must keep."""

import json
import os
import shutil
import tempfile
import unittest

from offensive import OffensiveFilter, curated_terms, fold, inflections, package_terms, read_allow

HERE = os.path.dirname(os.path.abspath(__file__))
TERMS = os.path.join(HERE, "terms")
NODE_MODULES = os.path.join(HERE, "node_modules")
EU = ("de", "fr", "it", "es", "sv", "no", "da", "fi", "hu", "ca")

# A stand-in for the naughty-words package: only its file layout matters.
FIXTURE_NPM = {
    "en": ["bollocks", "arse", "son of a bitch", "blow job", "dago", "jerk off"],
    "es": ["joder", "puta"],
    "nl": ["kut"],
    "de": ["fotze"],
}
FIXTURE_CURATED = {
    "en": ("shit\tobscene\tstem\nnigg\tslur\tprefix\ncoon\tslur\tword\n"
           "slut\tobscene\tstem\town\n"),
    "nl": "neger\tslur\tcompound\nmof\tslur\texact\n",
    "ro": "fut\tobscene\tprefix\ncurva\tobscene\tword\n",
    "fi": "neekeri\tslur\tcompound\n",
}
FIXTURE_ALLOW = "# word\treason\nshittah\ttree\nnegere\tDutch verb\nfutil\tRomanian: futile\n"


class FixtureFilter(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp()
        terms = os.path.join(cls.tmp, "tools", "terms")
        nw = os.path.join(cls.tmp, "tools", "node_modules", "naughty-words")
        os.makedirs(terms)
        os.makedirs(nw)
        for lang, words in FIXTURE_NPM.items():
            with open(os.path.join(nw, lang + ".json"), "w") as f:
                json.dump(words, f)
        with open(os.path.join(nw, "package.json"), "w") as f:
            json.dump({"name": "naughty-words", "version": "9.9.9"}, f)
        with open(os.path.join(terms, "npm-packages.txt"), "w") as f:
            f.write("naughty-words@9.9.9\n")
        for lang, body in FIXTURE_CURATED.items():
            with open(os.path.join(terms, lang + ".tsv"), "w") as f:
                f.write("# term\tcategory\tkind\n" + body)
        with open(os.path.join(terms, "allow.tsv"), "w") as f:
            f.write(FIXTURE_ALLOW)
        cls.f = OffensiveFilter(terms, labelled={"Darkie": "ethnic slur",
                                                 "gippo": "offensive"})

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp)

    def test_rules(self):
        cases = [
            # whole entry, case-folded; English applies in every block
            ("Bollocks", ("en",), "list:en"),
            ("bollocks", ("ro",), "list:en"),
            # a part, with every separator
            ("god-arse", ("en",), "part:en"),
            ("arse_over_tit", ("en",), "part:en"),
            ("o'arse", ("en",), "part:en"),
            ("St.arse", ("en",), "part:en"),
            ("arse bandit", ("en",), "part:en"),
            # inflected forms of a whole-word term, not of a short one
            ("dagos", ("en",), "list:en"),
            ("coons", ("en",), "curated:en"),
            ("arsed", ("en",), None),
            # phrases: hyphenated, joined, or a run of parts
            ("son-of-a-bitch", ("en",), "list:en"),
            ("Sonofabitch", ("en",), "list:en"),
            ("jerk-off", ("en",), "list:en"),
            ("big_blow_job_day", ("en",), "part:en"),
            ("blow_hard_job", ("en",), None),
            # a stem anywhere inside a part
            ("Dipshit", ("en",), "stem:en"),
            ("horseshit", ("en",), "stem:en"),
            ("bullshitted", ("en",), "stem:en"),
            ("holy_bullshitting", ("en",), "stem:en"),
            # a prefix only at the start of a part
            ("niggling", ("en",), "curated:en"),
            ("the_niggard", ("en",), "curated:en"),
            ("snigger", ("en",), None),
            # compounds inside a part, in the block's languages only
            ("kankerneger", ("nl",), "compound:nl"),
            ("neekeriorja", EU + ("fi",), "compound:fi"),
            ("neekeriorja", ("nl",), None),
            # allow-list: a stem inside an allowed word is a false friend
            ("shittah", ("en",), None),
            ("shittah_shit", ("en",), "stem:en"),
            ("negeren", ("nl",), None),
            ("futil", ("ro",), None),
            ("futu", ("ro",), "curated:ro"),
            ("curvele", ("ro",), "curated:ro"),
            # a term marked own applies in its language's blocks only
            ("sluttish", ("en",), "stem:en"),
            ("avslutning", EU, None),
            ("slut", EU, None),
            # exact terms take no endings
            ("mof", ("nl",), "curated:nl"),
            ("moffel", ("nl",), None),
            # a whole entry goes for a term of any language, a part only
            # for the block's own languages
            ("puta", ("pt",), "list:es"),
            ("curva", ("pt",), None),
            ("la_puta", ("pt",), None),
            ("la_puta", EU, "part:es"),
            # folding: accents, Norwegian o-slash; the rule names the
            # language whose term matched
            ("jøder", EU, "list:es"),
            ("Kút", ("nl",), "list:nl"),
            ("fótze", ("de",), "list:de"),
            # dictionary labels, whole entry and parts
            ("darkie", ("en",), "label:ethnic-slur"),
            ("Gippo-land", ("en",), "label:offensive"),
            # clean entries
            ("cocktail", ("en",), None),
            ("Scunthorpe", ("en",), None),
            ("a", ("en",), None),
        ]
        for entry, langs, want in cases:
            with self.subTest(entry=entry, langs=langs):
                self.assertEqual(self.f.reason(entry, langs), want)

    def test_versions(self):
        self.assertEqual(self.f.versions(), [("npm", "naughty-words", "9.9.9")])

    def test_missing_package_is_named(self):
        with self.assertRaisesRegex(FileNotFoundError, "naughty-words"):
            OffensiveFilter(os.path.join(self.tmp, "tools", "terms"),
                            node_modules=os.path.join(self.tmp, "nowhere"))


class Helpers(unittest.TestCase):
    def test_fold(self):
        cases = [("Dipshit", "dipshit"), ("god-damn", "god_damn"),
                 ("o'clock.x y", "o_clock_x_y"), ("Jøder", "joder"),
                 ("Straße", "strasse"), ("ÆBLE", "aeble"), ("çà", "ca")]
        for text, want in cases:
            with self.subTest(text=text):
                self.assertEqual(fold(text), want)

    def test_inflections(self):
        cases = [
            ("en", "spic", {"spic", "spics", "spices"}, {"spiced"}),
            ("en", "tranny", {"trannies", "trannys"}, set()),
            ("nl", "nikker", {"nikkertje", "nikkers", "nikkertjes"}, set()),
            ("it", "cazzo", {"cazzi"}, set()),
            ("fi", "huora", {"huoran", "huorat", "huoralla"}, set()),
            ("ro", "curva", {"curve", "curvele", "curvei"}, set()),
            ("sv", "fitta", {"fittan", "fittas"}, set()),
            ("no", "pik", {"piks"}, {"piken", "pikene"}),
            ("en", "son_of_a_bitch", {"son_of_a_bitch"}, {"son_of_a_bitchs"}),
        ]
        for lang, term, has, lacks in cases:
            with self.subTest(term=term):
                forms = inflections(term, lang)
                self.assertTrue(has <= forms, has - forms)
                self.assertFalse(lacks & forms)


class CuratedData(unittest.TestCase):
    """The committed term files parse and hold what the filter needs."""

    def test_curated_files_parse(self):
        terms = curated_terms(TERMS)
        for lang in ("ro", "nl", "de", "sv", "no", "da", "fi", "hu", "pt", "ca", "en"):
            with self.subTest(lang=lang):
                self.assertTrue(terms.get(lang))

    def test_every_allowed_word_masks_a_term(self):
        # An allowed word that holds no stem or compound, and begins with no
        # prefix, masks nothing: it is stale, or its term was renamed.
        subs = [k for ts in curated_terms(TERMS).values()
                for k, kind, _, _ in ts if kind in ("stem", "compound")]
        prefixes = [k for ts in curated_terms(TERMS).values()
                    for k, kind, _, _ in ts if kind == "prefix"]
        for a in read_allow(TERMS):
            with self.subTest(allowed=a):
                self.assertTrue(any(s in a for s in subs) or a.startswith(tuple(prefixes)))

    def test_bad_rows_are_refused(self):
        tmp = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, tmp)
        for row in ("pula\tobscene", "pula\trude\tword", "pula\tobscene\tsubstring",
                    "pula\tobscene\tword\tmine"):
            with self.subTest(row=row):
                with open(os.path.join(tmp, "ro.tsv"), "w") as f:
                    f.write(row + "\n")
                with self.assertRaises(ValueError):
                    curated_terms(tmp)


@unittest.skipUnless(os.path.isdir(os.path.join(NODE_MODULES, "naughty-words")),
                     "npm term packages not installed (tools/install-deps.sh)")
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
            (EU, "neekeriorja joder buzi fasza fotze hurensohn arschloch "
                 "neger negrer fitta vittu kurva puta collons merda"),
            (("ro",), "pula futu futut curva curve curvele jidani jidan rejidanit "
                      "pizda muie"),
            (("pt",), "caralho porra foder buceta viado punheta cagou mijar"),
            (EU, "follaran putanero merdait wichst barneporno negerarbeid "
                 "kanaken kaelling fittan fittor horan kuken zigenarna"),
            # Forms and compounds that the packaged lists lack.
            (("en",), "shitten goddamnedest pooftahs tight-arsed gangbangs"),
            (("nl",), "roetmop sodemieteren klotefilm tieten bruinwerker "
                      "hockeysletten kontgat gegangbangd hoerachtige kloothommels"),
            (("ro",), "coiului poponete cioroiul fatalaule lindicul necacat cacase "
                      "cacand rahatul"),
            (("pt",), "tesao gozadas rameira cus"),
            (EU, "enculaient couillonne emmerdait branlerait chieront nichons "
                 "negrillon mohrenkopf zigeunerleben kneppet homseklubb "
                 "dritsekken sopelimen efterbliven runkar xarnegos gavatxos "
                 "malparits rohadek szarhazi machorra huren fickten fittene "
                 "fissen horkarlen titoles zsidozik australnegere bladnegeren"),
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
            (EU, "marsch barsch harsch forsvarschef schwanken minutter profitto "
                 "anhorungen ficka follaje negerade faszination basszus "
                 "trapporna strontium mutter blatter piken poker staket fanen "
                 "horen"),
            (("ro",), "futil futurism nefuturist curvilinie populatie pornire "
                      "negroenlandez"),
            (("nl",), "godvergeten stationsletter versleten bofkont"),
            (EU, "enculpar enculturacio branlant branlante chierici sludder "
                 "kludder erkesludder thomsen javelliser caralluma putzen "
                 "ficktjuv kussen fitter dinge"),
            (("ro",), "impoponare coincide coiot"),
            (("pt",), "circuntornar gozo tesoura"),
        ]
        for langs, words in cases:
            for w in words.split():
                with self.subTest(entry=w, langs=langs):
                    self.assertIsNone(self.f.reason(w, langs))


if __name__ == "__main__":
    unittest.main()
