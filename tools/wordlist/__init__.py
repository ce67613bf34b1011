"""Composition of data/wordlist.txt from installed Debian word lists.

text: the entry form, folding and sort orders; sources: readers of the
packages; filters: cleaning of each source's words; selection: the
deterministic weighted draw; blocks: the six blocks; report: the figures
and data/README.md.
"""
