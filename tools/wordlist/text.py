"""The entry form, folding to ASCII and the blocks' sort orders."""

import unicodedata

MAX_LEN = 69
SEP = "|"

# Letters that Unicode decomposition does not reduce to ASCII.
SPECIAL_FOLD = {
    "ß": "ss", "æ": "ae", "Æ": "AE", "ø": "o", "Ø": "O", "œ": "oe",
    "Œ": "OE", "ð": "d", "Ð": "D", "þ": "th", "Þ": "TH", "ł": "l",
    "Ł": "L", "đ": "d", "Đ": "D", "ı": "i", "ŀ": "l", "Ŀ": "L",
    "ĳ": "ij", "Ĳ": "IJ",
}
PUNCT = frozenset("_-'./!?\" ")
ASCII_LETTERS = frozenset("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ")
DIGITS = frozenset("0123456789")
# Latin-1 letters, without the multiplication and division signs.
LATIN1_LETTERS = frozenset(chr(c) for c in range(0xC0, 0x100)) - {"\u00d7", "\u00f7"}
LETTERS = ASCII_LETTERS | LATIN1_LETTERS
ENTRY_CHARS = LETTERS | DIGITS | PUNCT

_fold_cache = {}


def fold_char(ch):
    """ASCII form of one character, or None when it has none."""
    if ch < "\x80":
        return ch
    try:
        return _fold_cache[ch]
    except KeyError:
        pass
    if ch in SPECIAL_FOLD:
        f = SPECIAL_FOLD[ch]
    else:
        base = "".join(c for c in unicodedata.normalize("NFD", ch)
                       if not unicodedata.combining(c))
        if base and all(c < "\x80" for c in base):
            f = base
        else:
            f = SPECIAL_FOLD.get(base)
    _fold_cache[ch] = f
    return f


class _FoldTable(dict):
    """str.translate table that folds each character on first sight; a
    character without an ASCII form becomes NUL, which marks the failure."""

    def __init__(self, keep):
        super().__init__()
        self.keep = keep

    def __missing__(self, code):
        ch = chr(code)
        f = ch if ch in self.keep else fold_char(ch)
        f = "\0" if f is None else f
        self[code] = f
        return f


_tables = {}


def fold_ascii(word, keep=frozenset()):
    """Fold letters to ASCII, keeping those in `keep`; None if impossible."""
    if word.isascii():
        return word
    table = _tables.get(keep)
    if table is None:
        table = _tables[keep] = _FoldTable(keep)
    if "\0" in word:
        table = _FoldTable(keep)  # NUL would read as a failure
        out = [table[ord(c)] if c != "\0" else c for c in word]
        return None if any(x == "\0" and c != "\0" for x, c in zip(out, word)) else "".join(out)
    f = word.translate(table)
    return None if "\0" in f else f


def valid_entry(e):
    """The form every entry of the list must have."""
    if not e or e[0] not in LETTERS:
        return False
    if not 1 <= len(e.encode("utf-8")) <= MAX_LEN:
        return False
    return ENTRY_CHARS.issuperset(e)


def blen(w):
    """Length in bytes, as the list stores it."""
    return len(w) if w.isascii() else len(w.encode("utf-8"))


# ---------------------------------------------------------------- sorting

RO_ALPHABET = "aăâbcdefghiîjklmnopqrsștțuvwxyz"
RO_RANK = {c: i for i, c in enumerate(RO_ALPHABET)}
RO_SAME = {"ş": "ș", "ţ": "ț"}  # cedilla forms sort as the comma forms


def romanian_key(word):
    """Romanian alphabetical order: ă â after a, î after i, ș after s, ț after t."""
    key = []
    for ch in word.lower():
        ch = RO_SAME.get(ch, ch)
        key.append(RO_RANK.get(ch, 100 + ord(ch)))
    return key, word


def base_letter_key(word):
    """Alphabetical with accented letters sorted as their base letters."""
    return fold_ascii(word) or word, word


def byte_key(word):
    return word.encode("utf-8")


# ---------------------------------------------------------------- form

def check_form(data):
    """Raise ValueError unless `data` (bytes) has the word list's form."""
    if len(data) < 3:
        raise ValueError("shorter than 3 bytes")
    if data.startswith(b"\xef\xbb\xbf"):
        raise ValueError("byte order mark")
    if data[:1] == b"|" or data[-1:] != b"|":
        raise ValueError("must begin with an entry and end with '|'")
    text = data.decode("utf-8")  # raises on invalid UTF-8
    entries = text[:-1].split(SEP)
    for i, e in enumerate(entries):
        if not e:
            raise ValueError("empty entry %d" % i)
        if not valid_entry(e):
            raise ValueError("bad entry %d: %r" % (i, e))
    return entries
