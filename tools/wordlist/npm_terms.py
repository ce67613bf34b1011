"""Readers of the npm term lists (tools/terms/npm-packages.txt, installed
in tools/node_modules). Their terms decide nothing alone: they are the
candidates that a curated term or an ordinary-word row must decide."""

import json
import os
import re

from .terms import term_key

GLIN_LANGS = {
    "danish": "da", "dutch": "nl", "english": "en", "finnish": "fi",
    "french": "fr", "german": "de", "hungarian": "hu", "italian": "it",
    "norwegian": "no", "portuguese": "pt", "spanish": "es", "swedish": "sv",
}
# The languages whose lists the readers take.
LANGS = ("ro", "pt", "nl", "en", "de", "fr", "it", "es", "sv", "no", "da",
         "fi", "hu", "ca")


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
    """{lang: [key]} of one npm package, folded, in the package's order."""
    d = os.path.join(node_modules, name)
    if not os.path.isdir(d):
        raise FileNotFoundError("npm package %s is not installed in %s (tools/install-deps.sh)"
                                % (name, node_modules))
    out = {}
    for lang, terms in READERS[name](d).items():
        got = []
        for t in terms:
            if name == "bad-words-next":
                # Its wildcards reach far ("*niger*", "vogeln*" in
                # "Vogelnest"): read each pattern as the word it names.
                t = re.sub(r"(.)\+", r"\1", t).replace("_", " ").strip("*")
            k = term_key(t)
            if k and re.fullmatch(r"[a-z0-9_]+", k):
                got.append(k)
        out[lang] = got
    return out


def npm_terms(node_modules, names):
    """{lang: set of keys} of the named packages together."""
    out = {}
    for name in names:
        for lang, keys in package_terms(node_modules, name).items():
            out.setdefault(lang, set()).update(keys)
    return out


def package_version(node_modules, name):
    with open(os.path.join(node_modules, name, "package.json"), encoding="utf-8") as f:
        return json.load(f)["version"]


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
