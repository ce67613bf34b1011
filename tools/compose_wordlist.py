#!/usr/bin/env python3
"""Compose data/wordlist.txt from installed Debian word lists.

    python3 tools/compose_wordlist.py [--out P] [--readme P] [--lock P] [--stats P]
    python3 tools/compose_wordlist.py --versions
    python3 tools/compose_wordlist.py --undecided   # open npm-term hits, TSV

The work is done by the package tools/wordlist.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from wordlist.main import main  # noqa: E402

if __name__ == "__main__":
    sys.exit(main())
