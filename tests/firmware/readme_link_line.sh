#!/bin/sh
# Builds the kit's C library programs with the README's link line alone (the block that sets P and
# ends with "-o fw.elf", run from the project's root with the program's files for main.c) and checks
# that each gives the very image the firmware tests run (the same bytes as the build's image): a C++
# program with global objects, a C program with constructors, exit, abort and assert, and an RTOS
# port's aligned assembly.
# Usage: readme_link_line.sh <source dir> <firmware build dir> <work dir> <llvm-objcopy>
set -eu
src=$1
fw=$2
work=$3
objcopy=$4
mkdir -p "$work"
block=$(awk '/^    P=\/usr\/lib\/picolibc/ { on = 1 } on { print } on && /-o fw\.elf/ { exit }' "$src/README.md")
if [ -z "$block" ]; then
    echo "README.md: no C library link line (a block from 'P=/usr/lib/picolibc' to '-o fw.elf')"
    exit 1
fi
assign=$(printf '%s\n' "$block" | sed -n '1s/^ *//p')
command=$(printf '%s\n' "$block" | sed '1d; s/^ *//; s/\\$//' | tr '\n' ' ')
case "$command" in
    *" main.c "*" -o fw.elf"*) ;;
    *) echo "README.md: the link line names no main.c and fw.elf: $command"; exit 1 ;;
esac
cd "$src"
eval "$assign"
failed=0
check() {
    name=$1
    shift
    program="firmware/libc/console.c $*"
    line=$(printf '%s\n' "$command" | sed "s| main\.c | $program |; s|-o fw\.elf|-o $work/$name.elf|")
    if ! eval "$line"; then
        echo "$name: the README's line does not build it"
        failed=1
        return
    fi
    "$objcopy" -O binary "$work/$name.elf" "$work/$name.readme.bin"
    "$objcopy" -O binary "$fw/$name.elf" "$work/$name.build.bin"
    if cmp -s "$work/$name.readme.bin" "$work/$name.build.bin"; then
        echo "$name: the README's line gives the tested image"
    else
        echo "$name: the README's line gives another image than the build's"
        failed=1
    fi
}
check kit_cpp "$src/firmware/libc/kit_cpp.cpp"
check kit_exit "$src/firmware/libc/kit_exit.c"
check kit_rtos "$src/firmware/libc/kit_rtos.c" "$src/firmware/libc/kit_rtos_port.S"
exit $failed
