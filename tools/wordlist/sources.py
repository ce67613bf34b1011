"""Readers of the installed packages' word lists, and their versions."""

import gzip
import json
import os
import re
import subprocess
import unicodedata

HERE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))  # tools/
ROOT = os.path.dirname(HERE)
DICT = "/usr/share/dict"
HUNSPELL = "/usr/share/hunspell"
DICTD = "/usr/share/dictd"
WORDNET = "/usr/share/wordnet"
NODE_MODULES = os.path.join(HERE, "node_modules")
NAUGHTY = os.path.join(NODE_MODULES, "naughty-words")


def read_lines(path, encoding="utf-8"):
    opener = gzip.open if path.endswith(".gz") else open
    with opener(path, "rt", encoding=encoding) as f:
        text = f.read()  # newlines already translated to "\n"
    lines = text.split("\n")
    if lines[-1] == "":
        lines.pop()
    nfc = unicodedata.normalize
    return [nfc("NFC", line) for line in lines]


_adj_marker = re.compile(r"\([a-z]+\)$")


def read_wordnet():
    """Lemmas of WordNet's data files; "_" already joins multi-word terms."""
    lemmas = set()
    for part in ("noun", "verb", "adj", "adv"):
        for line in read_lines(WORDNET + "/data." + part, "latin-1"):
            if line.startswith(" "):
                continue
            fields = line.split()
            n = int(fields[3], 16)
            for i in range(n):
                # Adjective markers such as "(a)" or "(ip)" are not part of the word.
                lemmas.add(_adj_marker.sub("", fields[4 + 2 * i]))
    return lemmas


def read_dictd_index(path):
    """Headwords of a dictd index, skipping its 00-database entries."""
    words = []
    for line in read_lines(path):
        head = line.split("\t", 1)[0]
        if head and not head.startswith("00"):
            words.append(head)
    return words


def unmunch(dic, aff):
    """All forms of a Hunspell dictionary, expanded by unmunch."""
    out = subprocess.run(["unmunch", dic, aff], check=True,
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout
    nfc = unicodedata.normalize
    return [nfc("NFC", l) for l in out.decode("utf-8").splitlines() if l]


def hunspell_stems(dic):
    """Stems of a Hunspell .dic file: each line's word before its flags."""
    lines = read_lines(dic)[1:]  # the first line holds the count
    return [re.split(r"[/\t ]", l, 1)[0] for l in lines if l]


def read_naughty(lang):
    with open(os.path.join(NAUGHTY, lang + ".json"), encoding="utf-8") as f:
        return json.load(f)


def naughty_version():
    try:
        with open(os.path.join(NAUGHTY, "package.json")) as f:
            return json.load(f)["version"]
    except OSError:
        return None


def package_names():
    with open(os.path.join(HERE, "packages.txt")) as f:
        return [l.strip() for l in f if l.strip() and not l.startswith("#")]


def installed_versions(extra=()):
    """Versions of the Debian packages now installed, of the Unicode tables
    and of the npm packages in `extra` ((kind, name, version) lines)."""
    names = package_names()
    out = subprocess.run(
        ["dpkg-query", "-W", "-f=${db:Status-Abbrev} ${Package} ${Version}\\n"] + names,
        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    versions = {}
    for line in out.stdout.decode().splitlines():
        fields = line.split()
        if len(fields) == 3 and fields[0] == "ii":  # installed, not just known
            versions["deb " + fields[1]] = fields[2]
    # Folding and NFC depend on the Unicode tables of the Python in use.
    versions["python unicodedata"] = unicodedata.unidata_version
    for kind, name, version in extra:
        if version:
            versions["%s %s" % (kind, name)] = version
    return versions
