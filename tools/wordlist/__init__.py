"""Composition of data/wordlist.txt from installed Debian word lists.

text: the entry form, folding and sort orders; sources: readers of the
packages; filters: cleaning of each source's words; langs: the languages
of each block; terms, morphology, npm_terms, offensive: the offensive-entry
filter, its term files, endings and npm readers; selection: the
deterministic weighted draw; blocks: the six blocks; report: the figures
and data/README.md.
"""
