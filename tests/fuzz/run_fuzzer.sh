#!/usr/bin/env bash
# run_fuzzer.sh FUZZER SEED-CORPUS RUNS [libFuzzer options...]: runs the fuzzer over its seeds
# and RUNS new inputs. New inputs go to a scratch corpus, so the seeds in the repository stay as
# they are; a crash leaves its input in the current directory and fails.
set -euo pipefail
fuzzer=$1 seeds=$2 runs=$3
shift 3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# The targets write their inputs as files under TMPDIR.
mkdir "$scratch/corpus" "$scratch/tmp"
export TMPDIR=$scratch/tmp
# A fixed seed unless the caller gives one (a later -seed wins): the suite's run is the same
# inputs every time, so it cannot pass one day and fail the next.
[ "$runs" -gt 0 ] && set -- -runs="$runs" "$@"
set -- -seed=1 "$@"
"$fuzzer" -max_len=8192 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "$@" \
  "$scratch/corpus" "$seeds"
