#!/usr/bin/env bash
# The README's "Trying it without a logger" steps by hand, as written, on a fresh user home: the
# simulator on a link, the home folder made, the link added to Odrik.ini, a download. Only the
# build folder (the test build's programs) and /tmp (this run's own folder) are put in their place.
# Usage: readme_steps_test.sh SOURCE_DIR BIN_DIR
set -euo pipefail
source_dir=$1
bin_dir=$2
work=$(mktemp -d)
sim_pid=
cleanup() {
  [[ -n "$sim_pid" ]] && kill "$sim_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The block from the simulator's start to the download.
steps=$(awk '/^    build\/release\/bin\/odrik-logger-sim --link/ {on = 1} on {print} /odrik-cli download/ {if (on) exit}' \
  "$source_dir/README.md")
[[ $(wc -l <<<"$steps") -ge 3 ]] || { echo "the README's steps were not found" >&2; exit 1; }
steps=${steps//build\/release\/bin\//$bin_dir/}
steps=${steps//\/tmp\//$work/}
echo "$steps"

mkdir "$work/user"
export HOME=$work/user
unset XDG_DATA_HOME ODRIK_HOME
cd "$work"
while IFS= read -r line; do
  line=${line#    }
  if [[ $line == *"&" ]]; then
    eval "${line%&} >\"$work/sim.out\" &"
    sim_pid=$!
    # A person types the next line a moment later; here the link is waited for.
    for _ in $(seq 100); do grep -q ready "$work/sim.out" 2>/dev/null && break; sleep 0.1; done
  else
    eval "$line"
  fi
done <<<"$steps"

trips=$("$bin_dir/odrik-cli" trips --from 2000-01-01 --to 2099-12-31 --csv | tail -n +2 | wc -l)
[[ $trips -eq 5 ]] || { echo "expected the 5 trips of the simulator, found $trips" >&2; exit 1; }
echo "the README's steps stored $trips trips"
