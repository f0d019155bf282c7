#!/usr/bin/env bash
# The core speaks of scans, runs and miners, never of the views that show them: no view id of
# the widget layer (the names the controllers pass to update({...})) may appear in src/core.
set -euo pipefail
root="${1:?usage: check_core_view_ids.sh SOURCE_DIR}"
names=$(grep -rhoE 'update\(\{[^}]*\}\)' "$root/src/ui" | grep -oE '\bk[A-Z][A-Za-z0-9]*' | sort -u)
if [ -z "$names" ]; then
  echo "no view ids found under $root/src/ui"
  exit 1
fi
checked=0
failed=0
for name in $names; do
  values=$(grep -rhoE "\\b$name = QStringLiteral\\(\"[^\"]+\"\\)" "$root/src/ui" | sed -E 's/.*\("([^"]+)"\).*/\1/' | sort -u)
  for value in $values; do
    checked=$((checked + 1))
    if hits=$(grep -rnF "\"$value\"" "$root/src/core"); then
      echo "view id \"$value\" ($name) appears in the core:"
      echo "$hits"
      failed=1
    fi
  done
done
echo "$checked view ids checked"
exit "$failed"
