#!/usr/bin/env bash
# Regenerates docs/screenshots/: the desktop program under Xvfb, on a home folder filled with trips
# that odrik-logger-sim generated and odrik-cli imported, one PNG per page.
# ODRIK_BUILD_DIR=build/test uses programs built there instead of building a release.
# ODRIK_SMALL_ONLY=1 writes only the pictures of a small screen (1024x700) and of 200% scale.
# ODRIK_DISPLAY=:NN picks the X display numbers to use (NN, NN+1 and NN+2) instead of random ones.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${ODRIK_BUILD_DIR:-build/release}
if [[ -z "${ODRIK_BUILD_DIR:-}" ]]; then
  scripts/install-deps.sh
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" --parallel "$(nproc)" --target odrik odrik-cli odrik-logger-sim odrik_share
fi
bin=$(cd "$build/bin" && pwd)
out=docs/screenshots
mkdir -p "$out"

work=$(mktemp -d)
xvfb_pids=()
cleanup() { rm -rf "$work"; }
trap cleanup EXIT

# Two vehicles with their drivers, a few days of driving each.
home=$work/home
import_trips() {  # seed, vehicle, driver
  "$bin/odrik-logger-sim" write-trips "$work/trips-$1.dat" --trips 8 --seed "$1" >/dev/null
  "$bin/odrik-cli" --home "$home" import "$work/trips-$1.dat" --vehicle "$2" --driver "$3" >/dev/null
}
import_trips 3 "Family car" "Anna"
import_trips 7 "Delivery van" "Ben"
# The pages open on the days the trips were driven.
days=$("$bin/odrik-cli" --home "$home" trips --from 1900-01-01 --to 2100-12-31 --csv | tail -n +2 | cut -d, -f2 | cut -c1-10 | sort)
from=$(head -1 <<<"$days")
to=$(tail -1 <<<"$days")
# Fill-ups over the same days, for the Fuel Entry page and its fuel economy.
fill_up() {  # day, vehicle, litres, bill
  "$bin/odrik-cli" --home "$home" fuel add --date "$1" --vehicle "$2" --amount "$3" --bill "$4" >/dev/null
}
fill_up "$from" "Family car" 42.5 71.40
fill_up "$from" "Delivery van" 61 102.48
fill_up "$to" "Family car" 18.25 30.66
fill_up "$to" "Delivery van" 35.8 60.14
# Odometer readings on the first day and maintenance done some months before today, so that the
# Home page's line and the maintenance dialog show an item due soon and one overdue.
cli() { "$bin/odrik-cli" --home "$home" "$@" >/dev/null; }
cli vehicles odometer "Family car" 48210 --date "$from"
cli vehicles odometer "Delivery van" 131400 --date "$from"
cli maintenance add "Family car" "Oil change" --every-km 15000 --every-months 12 \
  --last-date "$(date -d '10 months ago' +%F)" --last-odometer 33800
cli maintenance add "Family car" "Brake fluid" --every-months 24 --last-date "$(date -d '25 months ago' +%F)" \
  --last-odometer 30000
cli maintenance add "Family car" "Tyre rotation" --every-km 10000 --last-date "$(date -d '7 months ago' +%F)" \
  --last-odometer 45000
cli maintenance add "Delivery van" "Oil change" --every-km 20000 --last-date "$(date -d '3 months ago' +%F)" \
  --last-odometer 125000

first_display=${ODRIK_DISPLAY:-:$((90 + RANDOM % 100))}
first_display=${first_display#:}
display=:$first_display
start_xvfb() {  # display, screen size
  Xvfb "$1" -screen 0 "$2"x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pids+=($!)
  for _ in $(seq 50); do DISPLAY=$1 xwininfo -root >/dev/null 2>&1 && break; sleep 0.1; done
}
cleanup() {
  for pid in "${xvfb_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
start_xvfb "$display" 1280x780

# A simulated logger on a link the program searches, for the device dialogs.
"$bin/odrik-logger-sim" --link "$work/port" --state "$work/logger" --trips 40 --seed 5 >"$work/sim.out" &
sim_pid=$!
trap 'kill "$sim_pid" 2>/dev/null || true; cleanup' EXIT
for _ in $(seq 100); do grep -q ready "$work/sim.out" 2>/dev/null && break; sleep 0.1; done
printf '\n[Device]\nPorts=%s\n' "$work/port" >>"$home/Odrik.ini"

shoot() {  # page, file, [window title, more options]
  # shot_lang (a locale name) starts the program as on a system in that language.
  LANG=${shot_lang:-${LANG:-}} LC_ALL=${shot_lang:-${LC_ALL:-}} \
    DISPLAY=$display QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=${scale:-1} "$bin/odrik" --home "$home" --from "$from" \
    --to "$to" --page "$1" "${@:4}" &
  picture $! "$2" "${3:-ODRIK Vehicle Monitor}"
}
picture() {  # pid of the window's program, file, window title
  local pid=$1 title=$3 window=
  # A demo fills its home first: allow it a minute.
  for _ in $(seq 600); do
    window=$(DISPLAY=$display xwininfo -root -tree 2>/dev/null | awk -v t="\"$title" 'index($0, t) {print $1; exit}')
    [[ -n "$window" ]] && break
    sleep 0.2
  done
  [[ -n "$window" ]] || { echo "odrik showed no window" >&2; kill "$pid"; return 1; }
  sleep 1.5  # the first paint, fonts and style settle
  DISPLAY=$display import -window "$window" "$out/$2"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  echo "wrote $out/$2"
}
shoot_demo() {  # file: odrik --demo, on a demo home in this run's own cache folder
  XDG_CACHE_HOME=$work/cache DISPLAY=$display QT_QPA_PLATFORM=xcb "$bin/odrik" --demo &
  picture $! "$1" "ODRIK Vehicle Monitor"
}
# The same program on a small screen (1024x700) and at 200% scale (on a screen twice as large).
display=:$((first_display + 1))
start_xvfb "$display" 1024x700
shoot home home-1024x700.png
shoot setup setup-1024x700.png 'Setup"'
display=:$((first_display + 2))
start_xvfb "$display" 2560x1560
scale=2 shoot home home-200.png
scale=2 shoot setup setup-200.png 'Setup"'
display=:$first_display
[[ -n "${ODRIK_SMALL_ONLY:-}" ]] && exit 0

shoot home home.png
shoot trip-log trip-log.png
shoot trip-log trip-report.png "ODRIK Vehicle Monitor" --detail report
shoot trip-log custom-pid.png 'Customize PID"' --detail custom-pid
shoot diagnostic diagnostic.png
shoot diagnostic diagnostic-trouble.png "Diagnostic info" --detail trouble
shoot diagnostic diagnostic-freeze-frame.png "Diagnostic info" --detail freeze-frame
shoot diagnostic diagnostic-history.png "ODRIK Vehicle Monitor" --detail history
shoot maintenance maintenance-dialog.png 'Maintenance"'
shoot fuel-entry fuel-entry.png
shoot setup setup.png 'Setup"'
shoot device-info device-info.png 'Device Info"'
shoot vehicles vehicles.png 'Vehicle"'
# The main pages and the Setup page on a German system: the longer German texts must fit.
shot_lang=de_DE.UTF-8
shoot home home-de.png
shoot trip-log trip-log-de.png
shoot trip-log trip-report-de.png "ODRIK Vehicle Monitor" --detail report
shoot diagnostic diagnostic-de.png
shoot fuel-entry fuel-entry-de.png
shoot setup setup-de.png 'Setup"'
shot_lang=
# An empty list says why: the Trip Log on a day without trips.
from=2030-01-02 to=2030-01-02 shoot trip-log empty-list-hint.png
shoot_demo demo-home.png

# The same trips on a fleet's server (a throwaway one): the status line names the server.
pg=/tmp/odrik-shots-pg-$$
scripts/test-pg-server.sh start "$pg" >/dev/null
trap 'scripts/test-pg-server.sh stop "$pg"; kill "$sim_pid" 2>/dev/null || true; cleanup' EXIT
server="host=$pg user=odrik dbname=postgres"
"$bin/odrik-cli" --home "$home" database copy --to "$server" >/dev/null
shoot home fleet-server-home.png "ODRIK Vehicle Monitor" --database "$server"
shoot trip-log fleet-server-trip-log.png "ODRIK Vehicle Monitor" --database "$server"

# A report as the command line writes it to PDF, its first page turned into a picture.
command -v pdftoppm >/dev/null || scripts/install-deps.sh --tests
"$bin/odrik-cli" --home "$home" report home --from "$from" --to "$to" --pdf "$work/home-report.pdf"
pdftoppm -png -r 80 -f 1 -l 1 -singlefile "$work/home-report.pdf" "$out/report-home-pdf"
echo "wrote $out/report-home-pdf.png"

# The Scorecard page over three drivers' half year: a batch of trips each month, the first row's trend.
scorecard_home=$work/scorecard-home
for month in 01 02 03 04 05 06; do
  for driver in "3 Family car Anna" "7 Delivery van Ben" "5 Family car Carla"; do
    read -r seed car1 car2 name <<<"$driver"
    "$bin/odrik-logger-sim" write-trips "$work/month.dat" --trips 5 --seed "$seed$month" \
      --last-start "2024-$month-2${seed}T08:00" >/dev/null
    "$bin/odrik-cli" --home "$scorecard_home" import "$work/month.dat" --vehicle "$car1 $car2" --driver "$name" \
      >/dev/null
  done
done
home=$scorecard_home from=2024-06-01 to=2024-06-30 shoot scorecard scorecard.png

# The download and identification dialogs: the widget test drives them against the simulated logger
# and pictures them on the way (a test build; ODRIK_TEST_BUILD_DIR, default build/test).
tests=${ODRIK_TEST_BUILD_DIR:-build/test}
[[ -f "$tests/CMakeCache.txt" ]] ||
  cmake -S . -B "$tests" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DODRIK_BUILD_TESTS=ON >/dev/null
cmake --build "$tests" --parallel "$(nproc)" --target gui_DownloadDialogTest gui_UpdateDialogTest gui_ReportsTest \
  gui_TripPlotTest gui_HidFlashDialogTest >/dev/null
# The X11 client libraries keep a little memory for good: no leak check in a sanitizer build here.
DISPLAY=$display QT_QPA_PLATFORM=xcb ODRIK_SCREENSHOT_DIR="$PWD/$out" ASAN_OPTIONS=detect_leaks=0 \
  ODRIK_BIN_DIR="$(cd "$tests/bin" && pwd)" ODRIK_SHARE_DIR="$(cd "$tests/share/odrik" && pwd)" \
  "$tests/bin/gui_DownloadDialogTest" downloadIdentifyAndSaveStoresWhatTheCommandLineStores cancelEndsTheRunAtOnce \
  arrivingTripsKeepTheUsersSelectionAndOrder >/dev/null
echo "wrote $out/download-dialog-running.png, download-dialog-cancelled.png, download-dialog-sorted.png," \
  "identification-dialog.png"
# The Update dialog in the middle of an update against the simulated logger's boot loader.
DISPLAY=$display QT_QPA_PLATFORM=xcb ODRIK_SCREENSHOT_DIR="$PWD/$out" ASAN_OPTIONS=detect_leaks=0 \
  ODRIK_BIN_DIR="$(cd "$tests/bin" && pwd)" ODRIK_SHARE_DIR="$(cd "$tests/share/odrik" && pwd)" \
  "$tests/bin/gui_UpdateDialogTest" okStopsARunningUpdateOnlyOnceTheUserSaysSo >/dev/null
echo "wrote $out/update-dialog.png"
# The firmware over USB HID counting its blocks, on a scripted HID interface.
DISPLAY=$display QT_QPA_PLATFORM=xcb ODRIK_SCREENSHOT_DIR="$PWD/$out" ASAN_OPTIONS=detect_leaks=0 \
  "$tests/bin/gui_HidFlashDialogTest" >/dev/null
echo "wrote $out/hid-flash-dialog.png"

# The print preview of a page's report, pictured by its widget test.
DISPLAY=$display QT_QPA_PLATFORM=xcb ODRIK_SCREENSHOT_DIR="$PWD/$out" ASAN_OPTIONS=detect_leaks=0 \
  ODRIK_BIN_DIR="$(cd "$tests/bin" && pwd)" ODRIK_SHARE_DIR="$(cd "$tests/share/odrik" && pwd)" \
  "$tests/bin/gui_ReportsTest" printShowsAPreviewThatSavesTheWorkbookAndAsksBeforeReplacing >/dev/null
echo "wrote $out/report-preview.png"

# The trip plot view with two stacked series and merged, the cursor's read-out showing.
DISPLAY=$display QT_QPA_PLATFORM=xcb ODRIK_SCREENSHOT_DIR="$PWD/$out" ASAN_OPTIONS=detect_leaks=0 \
  ODRIK_SHARE_DIR="$(cd "$tests/share/odrik" && pwd)" \
  "$tests/bin/gui_TripPlotTest" stackedBandsMergeAndATripWithoutThePid >/dev/null
echo "wrote $out/trip-plot-stacked.png, trip-plot-merged.png"
