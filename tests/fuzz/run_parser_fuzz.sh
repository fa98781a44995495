#!/bin/sh
# Builds the parser fuzz target with libFuzzer and runs it for a bounded time
# on the seed corpus. A crash, a hang or a failed check fails the test.
# Usage: run_parser_fuzz.sh <clang++> <source root> <work dir> <seconds> [libFuzzer options...]
# (README.md beside this script: how to run it for a long session.)
set -eu
cxx=$1
root=$2
work=$3
seconds=$4
shift 4

mkdir -p "$work/corpus"
binary=$work/parser_fuzz
sources="$root/tests/fuzz/src/parser_fuzz.cc $root/file/Error.cpp $root/file/MemoryImage.cpp
         $root/file/FileParser.cpp $root/file/SrecFileParser.cpp $root/file/IntelHexFileParser.cpp
         $root/file/RomWriter.cpp"

stale=no
if [ ! -x "$binary" ]; then
    stale=yes
else
    for f in $sources "$root"/file/*.h; do
        if [ "$f" -nt "$binary" ]; then stale=yes; fi
    done
fi
if [ "$stale" = yes ]; then
    # shellcheck disable=SC2086
    "$cxx" -std=c++17 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
        -I"$root" $sources -o "$binary.tmp"
    mv "$binary.tmp" "$binary"
fi

# Text inputs up to 8 KiB: room for several lines beyond the line reader's
# limit (a layout input uses only its first 128 bytes).
exec "$binary" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 -max_len=8192 -print_final_stats=1 \
    -artifact_prefix="$work/" "$@" "$work/corpus" "$root/tests/fuzz/corpus"
