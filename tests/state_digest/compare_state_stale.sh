#!/usr/bin/env bash
# compare-state refuses a build whose digest tool is not current (a build that failed after a change
# keeps the tool of the build before): a stand-in build, whose tool runs the build's own and whose
# build files name one library and one source, compared with the build.
#   compare_state_stale.sh BUILD_DIR IMAGE TICKS
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
image=$2 ticks=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stand=$work/build
tool=$stand/tools/state_digest/tlsim_state_digest
dir=$stand/tools/state_digest/CMakeFiles/tlsim_state_digest.dir
lib=$stand/lib/CMakeFiles/stand_in.dir

# The stand-in as a build that went through: its source, object dependencies, library, then its tool.
setup() {
    rm -rf "$stand" "$work/src"
    mkdir -p "$dir" "$lib" "$work/src"
    echo 'int f();' > "$work/src/stand_in.h"
    echo '#include "stand_in.h"' > "$work/src/stand_in.cpp"
    echo '#include "stand_in.h"' > "$work/src/state_digest.cpp"
    printf 'CMakeFiles/stand_in.dir/stand_in.cpp.o: \\\n %s \\\n %s\n' "$work/src/stand_in.cpp" "$work/src/stand_in.h" \
        > "$lib/stand_in.cpp.o.d"
    printf 'CMakeFiles/tlsim_state_digest.dir/state_digest.cpp.o: %s %s\n' "$work/src/state_digest.cpp" \
        "$work/src/stand_in.h" > "$dir/state_digest.cpp.o.d"
    : > "$stand/lib/libstand_in.a"
    echo "/usr/bin/c++ CMakeFiles/tlsim_state_digest.dir/state_digest.cpp.o -o tlsim_state_digest ../../lib/libstand_in.a" \
        > "$dir/link.txt"
    printf '#!/usr/bin/env bash\nexec "%s" "$@"\n' "$build/tools/state_digest/tlsim_state_digest" > "$tool"
    chmod +x "$tool"
    touch -d '2 minutes ago' "$work/src"/* "$lib"/*.o.d "$dir"/*.o.d "$stand/lib/libstand_in.a"
}

fail=0
# Each case: what is changed after the stand-in's build, and what compare-state must say.
while IFS='|' read -r change expect; do
    setup
    eval "$change"
    status=0
    out=$("$root/scripts/compare-state" "$stand" "$build" "$image" "$ticks" 2>&1) || status=$?
    if ! printf '%s\n' "$out" | grep -qF -- "$expect" || { [ "$expect" = "same   $(basename "$image")" ] && [ $status -ne 0 ]; }; then
        echo "after '$change': expected '$expect' (status $status), got:" >&2
        printf '%s\n' "$out" >&2
        fail=1
    fi
done <<CASES
true|same   $(basename "$image")
touch "\$work/src/stand_in.h"|refusing: $tool is older than $work/src/stand_in.h
touch "\$work/src/stand_in.cpp"|refusing: $tool is older than $work/src/stand_in.cpp
touch "\$stand/lib/libstand_in.a"|refusing: $tool is older than $stand/lib/libstand_in.a
rm "\$work/src/state_digest.cpp"|refusing: $tool was built from $work/src/state_digest.cpp, which is gone
rm "\$dir/link.txt"|refusing: $stand has no Makefile build files for its digest tool
rm "\$dir/state_digest.cpp.o.d"|refusing: $stand has no dependency files for its digest tool's objects
CASES
# Both builds are checked: the stand-in as the newer build is refused too.
setup
touch "$work/src/stand_in.h"
status=0
out=$("$root/scripts/compare-state" "$build" "$stand" "$image" "$ticks" 2>&1) || status=$?
if [ $status -ne 2 ] || ! printf '%s\n' "$out" | grep -qF "refusing: $tool is older than $work/src/stand_in.h"; then
    echo "the newer build's stale tool was not refused (status $status): $out" >&2
    fail=1
fi
exit $fail
