"""Deterministic weighted draw of a block's entries from its pool."""

import bisect
import hashlib
import math

from .text import MAX_LEN, blen

T_BOUND = 3.0


def hash_uniforms(words, key):
    """Uniform values in (0, 1) from a keyed BLAKE2b hash of each word."""
    # One keyed hasher, copied per word.
    base = hashlib.blake2b(digest_size=8, key=key)
    frombytes = int.from_bytes
    out = []
    for w in words:
        h = base.copy()
        h.update(w.encode("utf-8"))
        out.append((frombytes(h.digest(), "big") + 0.5) / 2.0 ** 64)
    return out


def _increasing(words):
    """True for a list that is sorted and has no repeats."""
    return isinstance(words, list) and all(a < b for a, b in zip(words, words[1:]))


def select_by_length(words, count, mean, key, length=None, cap=None, scale=None,
                     info=None, uniforms=None):
    """Pick `count` words whose mean byte length is `mean`, deterministically.

    Weighted sampling without replacement (exponential race): word w gets the
    rank -ln(u_w) * exp(t * min(len(w), cap)) and the `count` lowest ranks
    win. The tilt t (> 0 favours short words) is solved by bisection for the
    mean; above `cap` bytes the tail is thinned no further, so it stays.
    When the mean cannot be reached, t stops at its bound. `scale(w)`, if
    given, multiplies w's rank (divides its weight); it may also be a list
    of the factors in the order of `words`. `info`, if given, receives the
    tilt and the number of candidates. `uniforms`, if given, holds each
    word's hash_uniforms value, for `words` already sorted and distinct.
    """
    length = length or blen
    cap = cap or MAX_LEN
    if uniforms is None:
        if not _increasing(words):
            words = sorted(set(words))
        if callable(scale):
            scale = [scale(w) for w in words]
    if count >= len(words):
        return list(words)
    lens = [length(w) for w in words] if length is not blen else list(map(blen, words))
    if uniforms is None:
        uniforms = hash_uniforms(words, key)
    log = math.log
    if scale is not None:
        expo = [-log(u) * f for u, f in zip(uniforms, scale)]
    else:
        expo = [-log(u) * 1.0 for u in uniforms]
    groups = {}
    for n, e in zip(lens, expo):
        groups.setdefault(n, []).append(e)
    for g in groups.values():
        g.sort()
    table = [(n, g, min(n, cap)) for n, g in groups.items()]
    exp = math.exp
    bl = bisect.bisect_left

    def total(t, log_tau):
        return sum(bl(g, exp(log_tau - t * c)) for _, g, c in table)

    def tau_at(t):
        # Bisection for the rank below which `count` words lie.
        lo, hi = -200.0, 200.0
        for _ in range(200):
            mid = (lo + hi) / 2
            if total(t, mid) < count:
                lo = mid
            else:
                hi = mid
        return hi

    def mean_at(t):
        log_tau = tau_at(t)
        c = [(n, bl(g, exp(log_tau - t * cn))) for n, g, cn in table]
        return sum(n * k for n, k in c) / sum(k for _, k in c)

    lo, hi = -T_BOUND, T_BOUND
    for _ in range(50):
        mid = (lo + hi) / 2
        if mean_at(mid) > mean:
            lo = mid
        else:
            hi = mid
    t = hi
    if info is not None:
        info.update(tilt=t, candidates=len(words))
    factor = {n: exp(t * min(n, cap)) for n in groups}
    ranks = [e * factor[n] for e, n in zip(expo, lens)]
    # Only ranks below a bound that at least `count` words meet can win;
    # sorting those alone gives the same winners as sorting all.
    bound = exp(tau_at(t)) * (1 + 1e-9)
    ranked = [i for i, r in enumerate(ranks) if r < bound]
    if len(ranked) < count:
        ranked = range(len(words))
    # Words are sorted and distinct, so a stable sort by rank breaks ties
    # by the word, as the order of the indices does.
    ranked = sorted(ranked, key=ranks.__getitem__)
    return sorted(words[i] for i in ranked[:count])
