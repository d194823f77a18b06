#!/usr/bin/env bash
# The check of writes outside the walk names exactly the lines of its fixture marked as caught,
# and passes the system's own sources.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
fixture=$root/tests/scripts/write_opens_fixture.cpp.txt
expected=$(grep -n '// caught$' "$fixture" | cut -d: -f1 | sort -n | uniq)
found=$("$root/scripts/check-write-opens.sh" "$fixture" 2>/dev/null | cut -d: -f2 | sort -n | uniq || true)
if [ "$found" != "$expected" ]; then
    echo "lines caught: $(echo $found); expected: $(echo $expected)"
    exit 1
fi
"$root/scripts/check-write-opens.sh"
echo "1 passed, 0 failed"
