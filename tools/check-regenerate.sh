#!/bin/sh
# CI check: regenerating the word list from the recorded package versions
# must give the committed bytes of data/wordlist.txt, data/README.md,
# data/NOTICES and data/excluded.tsv. A check that cannot compare fails:
# when the sources cannot be installed, or when an installed version differs
# from tools/sources.lock (the sources really changed; refresh them).
set -u
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
refresh="sh tools/install-deps.sh && python3 tools/compose_wordlist.py"

if ! sh "$here/install-deps.sh" >"$tmp/install.log" 2>&1; then
  tail -n 20 "$tmp/install.log"
  echo "check-regenerate: FAIL: the source packages could not be installed"
  echo "  (tools/packages.txt, tools/terms/npm-packages.txt); once they can, run:"
  echo "  $refresh"
  exit 1
fi
if ! python3 "$here/compose_wordlist.py" --versions >"$tmp/installed.lock"; then
  echo "check-regenerate: FAIL: the installed versions could not be read"
  exit 1
fi
if ! cmp -s "$here/sources.lock" "$tmp/installed.lock"; then
  echo "check-regenerate: FAIL: installed versions differ from tools/sources.lock:"
  awk 'FNR == NR { rec[$1 " " $2] = $3; next }
       { key = $1 " " $2; ins[key] = $3 }
       END {
         for (k in rec) if (rec[k] != ins[k])
           printf "  %s: recorded %s, installed %s\n", k, rec[k], (k in ins ? ins[k] : "none")
         for (k in ins) if (!(k in rec))
           printf "  %s: not recorded, installed %s\n", k, ins[k]
       }' "$here/sources.lock" "$tmp/installed.lock" | sort
  echo "check-regenerate: to refresh the lock and the list from the installed sources, run:"
  echo "  $refresh"
  exit 1
fi
start=$(date +%s)
if ! python3 "$here/compose_wordlist.py" --out "$tmp/wordlist.txt" \
     --readme "$tmp/README.md" --notices "$tmp/NOTICES" \
     --excluded "$tmp/excluded.tsv" --lock "$tmp/sources.lock" >/dev/null; then
  echo "check-regenerate: FAIL: the composition failed"
  exit 1
fi
status=0
if ! cmp -s "$tmp/wordlist.txt" "$root/data/wordlist.txt"; then
  echo "check-regenerate: FAIL: regenerated data/wordlist.txt differs from the committed file"
  echo "  committed:   $(sha256sum <"$root/data/wordlist.txt")"
  echo "  regenerated: $(sha256sum <"$tmp/wordlist.txt")"
  status=1
fi
for f in README.md NOTICES excluded.tsv; do
  if ! cmp -s "$tmp/$f" "$root/data/$f"; then
    echo "check-regenerate: FAIL: data/$f is not the one the tool writes"
    diff "$root/data/$f" "$tmp/$f" | head -n 20
    status=1
  fi
done
if [ $status = 0 ]; then
  echo "check-regenerate: ok: data/wordlist.txt, README.md, NOTICES and excluded.tsv regenerate byte for byte ($(( $(date +%s) - start ))s)"
else
  echo "check-regenerate: to rewrite them from the installed sources, run:"
  echo "  $refresh"
fi
exit $status
