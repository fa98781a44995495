#!/usr/bin/env bash
# Lays out a freshly linked binary with BOLT (cmake/bolt_layout.cmake): instruments a copy, trains it
# briefly on the benchmark images, and rewrites the binary in place with its hot blocks and functions
# side by side and its cold blocks split off. On any failure the binary is removed, so that the build
# fails and links it again next time.
#
#   bolt_layout.sh LLVM_BOLT MERGE_FDATA BINARY WORK_DIR simulator FIRMWARE_DIR
#   bolt_layout.sh LLVM_BOLT MERGE_FDATA BINARY WORK_DIR benchmark
set -euo pipefail
bolt=$1 merge=$2 binary=$3 work=$4 kind=$5
trap 'rm -f "$binary"; echo "BOLT layout of $binary failed (see $work)" >&2' ERR
rm -rf "$work"
mkdir -p "$work"
cp "$binary" "$work/plain"
"$bolt" "$work/plain" -o "$work/instrumented" -instrument -instrumentation-file="$work/profile" \
    -instrumentation-file-append-pid > "$work/instrument.log" 2>&1
# The training: the idle firmware, an empty ROM (benchmark only), one and four busy harts, the
# correlator units (one and all eight at work), the straight-line and one-hart mixed loops, and with
# UART 0 set up to print: the mixed loop on one hart, the units at work and a hart in WFI. The
# four-hart mixed loops, with and without the UART, stay out, so that their figures show workloads
# the layout has not seen.
case $kind in
simulator)
    firmware=$6
    # The images that never end are stopped as Ctrl-C stops them, once the run has had SECONDS of
    # CPU time: a wall-clock limit would give a build on a loaded machine a profile of the start-up
    # alone, and its binary a layout slower in steady state. A run starved of CPU is stopped after
    # 20 times its seconds of wall clock and one minute.
    hz=$(getconf CLK_TCK)
    train() { # SECONDS IMAGE
        "$work/instrumented" "$firmware/$2" > /dev/null 2>&1 &
        local pid=$! waited=0 stat used
        while kill -0 "$pid" 2> /dev/null; do
            stat=$(cat "/proc/$pid/stat" 2> /dev/null) || break
            stat=${stat##*) }  # the fields after the command's name: the state first
            read -r -a used <<< "$stat"
            if [ $((used[11] + used[12])) -ge $(($1 * hz)) ] || [ "$waited" -ge $((200 * $1 + 600)) ]; then
                kill -INT "$pid" 2> /dev/null || true
                break
            fi
            sleep 0.1
            waited=$((waited + 1))
        done
        wait "$pid"
    }
    train 1 bench_idle.srec
    train 1 bench_busy1.srec
    train 2 bench_busy4.srec
    train 3 bench_gnss.srec
    train 4 bench_gnss_all.srec
    train 2 bench_print1.srec
    train 2 bench_gnss_print.srec
    train 1 bench_idle_uart.srec
    train 60 bench_straight.srec
    train 60 bench_mixed1.srec
    ;;
benchmark)
    TLSIM_BENCH_TICKS=100000 "$work/instrumented" \
        '--benchmark_filter=ModelTicks/(idle|no_image|one_busy_hart|four_busy_harts|units_active|all_units_active|one_hart_printing|units_printing|idle_uart)/|Firmware/(straight_line|mixed_loop_one_hart)/' \
        > "$work/training.log" 2>&1
    ;;
*)
    echo "unknown kind $kind" >&2
    false
    ;;
esac
"$merge" "$work"/profile.*.fdata > "$work/profile.fdata" 2> "$work/merge.log"
"$bolt" "$work/plain" -o "$work/laid-out" -data="$work/profile.fdata" -reorder-blocks=ext-tsp \
    -reorder-functions=hfsort+ -split-functions -split-all-cold -split-eh -icf=1 -use-gnu-stack \
    > "$work/layout.log" 2>&1
mv "$work/laid-out" "$binary"
rm -f "$work/instrumented" "$work"/profile.*.fdata
