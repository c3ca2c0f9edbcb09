#!/bin/bash
# The program as shipped has no hook for adding trust (or anything else) from
# outside: none of the client's own functions is among its dynamic symbols, where
# another library loaded first (LD_PRELOAD) could define or replace it, and the
# test programs' CA variable is not in it. A test build of the program shows the
# check can see such a hook.
#   testhookcheck.sh <program> [<test build of the program>]
set -u
program=$1
testbuild=${2:-}

symbols=$(nm -D -C "$program") || { echo "nm failed on $program"; exit 1; }
if ! grep -q ' U ' <<<"$symbols"; then
    echo "no dynamic symbols read from $program"
    exit 1
fi
fail=0
if own=$(grep -F 'orvan::' <<<"$symbols"); then
    echo "dynamic symbols of the client in $program:"
    echo "$own"
    fail=1
fi
if grep -q -a -F ORVAN_TEST_CA_FILE "$program"; then
    echo "$program reads the test programs' CA file"
    fail=1
fi
if [ -n "$testbuild" ] && ! grep -q -a -F ORVAN_TEST_CA_FILE "$testbuild"; then
    echo "the check does not see the test CA in $testbuild"
    fail=1
fi
exit $fail
