#!/usr/bin/env bash
# compare-state --by-name between a build and a stand-in for an older build that lacks one member: the
# member is left out by default and listed, and the rest compares the same.
#   compare_state_added.sh BUILD_DIR IMAGE TICKS
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
old=$(mktemp -d)
trap 'rm -rf "$old"' EXIT
mkdir -p "$old/tools/state_digest"
# The stand-in: the build's own tool, whose list of members leaves out core.ocd_state, and whose digests
# differ from the build's unless that member is left out of them (as they would, the member missing).
cat > "$old/tools/state_digest/tlsim_state_digest" <<STUB
#!/usr/bin/env bash
if [ "\${1:-}" = --names ]; then "$build/tools/state_digest/tlsim_state_digest" --names | grep -vx core.ocd_state; exit 0; fi
case " \$* " in *" --leave-out core.ocd_state "*) ;; *" --by-name"*) echo "reset 0 0"; exit 0 ;; esac
exec "$build/tools/state_digest/tlsim_state_digest" "\$@"
STUB
chmod +x "$old/tools/state_digest/tlsim_state_digest"
# Its build files (compare-state takes a build's tool only when it is current): built from the build's tool.
dir=$old/tools/state_digest/CMakeFiles/tlsim_state_digest.dir
mkdir -p "$dir"
echo "/usr/bin/c++ CMakeFiles/tlsim_state_digest.dir/state_digest.cpp.o -o tlsim_state_digest" > "$dir/link.txt"
echo "CMakeFiles/tlsim_state_digest.dir/state_digest.cpp.o: $build/tools/state_digest/tlsim_state_digest" \
    > "$dir/state_digest.cpp.o.d"
out=$("$root/scripts/compare-state" --by-name "$old" "$build" "$2" "$3")
echo "$out"
[ "$(echo "$out" | grep -c '^left out: ')" = 1 ] || { echo "expected one member left out" >&2; exit 1; }
echo "$out" | grep -qx "left out: core.ocd_state (only in $build)" || { echo "core.ocd_state not listed" >&2; exit 1; }
echo "$out" | grep -q "^same   $(basename "$2")" || { echo "the rest did not compare the same" >&2; exit 1; }
