#!/bin/sh
# Runs the worker against the bundled work server on 127.0.0.1 until the
# server has had a result for every prime of its list, then stops both.
# Usage: tools/try-worker.sh [BUILD_DIR [PRIMES]]
set -eu
build=${1:-build}
primes=${2:-101,1009,100003}
address=127.0.0.1
results="$build/try-worker-results.txt"
server_out="$build/try-worker-server.txt"

rm -f "$results"
"$build/tools/work-server" "$address" --primes "$primes" --log "$results" --once >"$server_out" &
server=$!
tries=0
until grep -q "listening on" "$server_out" 2>/dev/null; do
    if ! kill -0 "$server" 2>/dev/null || [ "$tries" -ge 50 ]; then
        echo "The work server did not start on $address:3507." >&2
        exit 1
    fi
    tries=$((tries + 1))
    sleep 0.1
done

echo "Work server on $address:3507 hands out $primes; the worker says:"
"$build/pair-worker" "$address" &
worker=$!
wait "$server" || true
# The worker has asked for more and is in its 60 s pause by now.
sleep 0.5
kill "$worker"
wait "$worker" 2>/dev/null || true
echo
echo "Result lines the server received (also in $results):"
cat "$results"
