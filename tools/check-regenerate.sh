#!/bin/sh
# CI check: regenerating the word list from the recorded package versions
# must give the committed bytes. Where the installed versions differ from
# tools/sources.lock the check cannot be exact, so it says so and skips.
set -u
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

if ! sh "$here/install-deps.sh" >"$tmp/install.log" 2>&1; then
  tail -n 20 "$tmp/install.log"
  echo "check-regenerate: skipped: the source packages could not be installed"
  exit 0
fi
python3 "$here/compose_wordlist.py" --versions >"$tmp/installed.lock" || exit 1
if ! cmp -s "$here/sources.lock" "$tmp/installed.lock"; then
  echo "check-regenerate: installed versions differ from tools/sources.lock:"
  awk 'FNR == NR { rec[$1 " " $2] = $3; next }
       { key = $1 " " $2; ins[key] = $3 }
       END {
         for (k in rec) if (rec[k] != ins[k])
           printf "  %s: recorded %s, installed %s\n", k, rec[k], (k in ins ? ins[k] : "none")
         for (k in ins) if (!(k in rec))
           printf "  %s: not recorded, installed %s\n", k, ins[k]
       }' "$here/sources.lock" "$tmp/installed.lock" | sort
  echo "check-regenerate: skipped"
  exit 0
fi
start=$(date +%s)
python3 "$here/compose_wordlist.py" --out "$tmp/wordlist.txt" \
  --readme "$tmp/README.md" --lock "$tmp/sources.lock" >/dev/null || exit 1
status=0
if ! cmp -s "$tmp/wordlist.txt" "$root/data/wordlist.txt"; then
  echo "check-regenerate: FAIL: regenerated data/wordlist.txt differs from the committed file"
  echo "  committed:   $(sha256sum <"$root/data/wordlist.txt")"
  echo "  regenerated: $(sha256sum <"$tmp/wordlist.txt")"
  status=1
fi
if ! cmp -s "$tmp/README.md" "$root/data/README.md"; then
  echo "check-regenerate: FAIL: data/README.md is not the one the tool writes"
  diff "$root/data/README.md" "$tmp/README.md" | head -n 20
  status=1
fi
[ $status = 0 ] && echo "check-regenerate: ok: data/wordlist.txt regenerates byte for byte ($(( $(date +%s) - start ))s)"
exit $status
