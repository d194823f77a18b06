#!/usr/bin/env bash
# Registers the library and the model-calculation component of a build's folder of programs
# with that folder's registration command, into the registry $KALVENO_REGISTRY names (else the
# user's own). A library that is not in the folder, or that cannot be registered, is named on
# standard error and leaves the program usable apart from running the applications that need
# it; the status is then 1.
#   scripts/register-libraries.sh BUILD/bin
set -uo pipefail
bin=$1
status=0
for lib in "$bin"/Kalvlib4.so "$bin"/KalvModelCalc.so; do
    if [ ! -f "$lib" ]; then
        echo "$lib is not there: it is not registered, and what needs it cannot run" >&2
        status=1
    elif ! "$bin/kalv-regsvr" "$lib" >/dev/null; then
        echo "$lib is not registered" >&2
        status=1
    fi
done
exit "$status"
