#!/usr/bin/env bash
# A throwaway PostgreSQL server for the tests: `start DIR` makes a new cluster in DIR and starts it,
# listening on a Unix socket in DIR only (no network port); `stop DIR` stops it and removes DIR.
# As root (CI) the server runs as `nobody`, since the server refuses to run as root. Started from
# ctest, it also stops by itself once the process that started it is gone, so a killed test run
# leaves no server behind.
set -euo pipefail
action=${1:?usage: test-pg-server.sh start|stop DIR}
dir=${2:?usage: test-pg-server.sh start|stop DIR}
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[[ -x "$bin/pg_ctl" ]] || { echo "PostgreSQL server programs not found (scripts/install-deps.sh --tests installs them)" >&2; exit 1; }

as_server() {
  if [[ $(id -u) -eq 0 ]]; then
    setpriv --reuid=nobody --regid="$(id -gn nobody)" --clear-groups -- "$@"
  else
    "$@"
  fi
}

stop() {
  if [[ -f "$dir/data/postmaster.pid" ]]; then
    as_server "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
}

case "$action" in
  stop) stop ;;
  start)
    stop  # what an earlier, killed run left
    mkdir -p "$dir"
    [[ $(id -u) -eq 0 ]] && chown nobody "$dir"
    as_server "$bin/initdb" -D "$dir/data" -U odrik --auth=trust --encoding=UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 ||
      { cat "$dir/initdb.log" >&2; exit 1; }
    as_server "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -o \
      "-k $dir -c listen_addresses='' -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=60" \
      start >/dev/null || { cat "$dir/server.log" >&2; exit 1; }
    starter=$PPID
    # The watchdog holds no descriptor of the caller's, so ctest does not wait for it.
    nohup bash -c "while kill -0 $starter 2>/dev/null && [[ -d '$dir' ]]; do sleep 5; done; '$0' stop '$dir'" \
      </dev/null >/dev/null 2>&1 &
    echo "test server: host=$dir user=odrik dbname=postgres"
    ;;
  *) echo "usage: test-pg-server.sh start|stop DIR" >&2; exit 2 ;;
esac
