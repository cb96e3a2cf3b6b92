#!/usr/bin/env bash
# By hand (root, network): shows that scripts/setup-deps.sh waits while another package
# tool holds the package lists' lock or the install lock, instead of failing at once.
# Nothing of the system's is locked or changed: apt-get is pointed at a private copy of
# the package lists and of dpkg's status file, and one package that is installed is
# reported missing, so the script runs "update" and an "install" that has nothing to do.
# The locks are taken with fcntl, as apt takes them (flock(1) would not block apt).
#   usage: tests/setup/lock-wait.sh [HOLD_SECONDS]   (default 8)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
HOLD="${1:-8}"
T="$(mktemp -d /tmp/dl-lock-wait.XXXXXX)"
holders=()
cleanup() { for p in "${holders[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$T"; }
trap cleanup EXIT

mkdir -p "$T/lists/partial" "$T/dpkg" "$T/bin" "$T/third-party/src/libsdl2" "$T/third-party/src/libsdl2-mixer"
cp /var/lib/dpkg/status "$T/dpkg/status"
cat >"$T/bin/apt-get" <<SHIM
#!/bin/sh
exec /usr/bin/apt-get -o APT::Sandbox::User=root -o Dir::State::Lists=$T/lists -o Dir::State::status=$T/dpkg/status "\$@"
SHIM
# fonts-dejavu-core is reported missing; every other package as dpkg-query sees it.
cat >"$T/bin/dpkg-query" <<'SHIM'
#!/bin/sh
for a in "$@"; do last=$a; done
[ "$last" = fonts-dejavu-core ] && exit 1
exec /usr/bin/dpkg-query "$@"
SHIM
chmod +x "$T/bin/apt-get" "$T/bin/dpkg-query"

# hold FILE SECONDS: an fcntl write lock on FILE for SECONDS, in the background.
hold() {
  perl -e 'use Fcntl; $| = 1; open(my $f, ">>", $ARGV[0]) or die;
           my $lock = pack("s s l l i", F_WRLCK, 0, 0, 0, 0);
           fcntl($f, F_SETLKW, $lock) or die "lock: $!";
           print "held $ARGV[0]\n"; sleep $ARGV[1];' "$1" "$2" &
  holders+=($!)
}

run() {
  local label=$1 start rc
  start=$(date +%s)
  set +e
  PATH="$T/bin:$PATH" DL_THIRD_PARTY_DIR="$T/third-party" bash "$ROOT/scripts/setup-deps.sh" >"$T/out" 2>&1
  rc=$?
  set -e
  sed 's/^/    /' "$T/out"
  echo "$label: exit $rc after $(( $(date +%s) - start )) s"
  # The next case starts with no lock held.
  for p in "${holders[@]}"; do wait "$p" 2>/dev/null || true; done
  holders=()
  return $rc
}

echo "1. the package lists' lock held for $HOLD s"
hold "$T/lists/lock" "$HOLD"; sleep 1
failed=0
run "lists lock" || failed=1
echo "2. the install lock (dpkg's lock-frontend) held for $HOLD s"
hold "$T/dpkg/lock-frontend" "$HOLD"; sleep 1
run "install lock" || failed=1
echo "3. the lists' lock held longer than DL_APT_LOCK_WAIT=5: a clear failure"
hold "$T/lists/lock" 15; sleep 1
if DL_APT_LOCK_WAIT=5 run "short wait"; then echo "short wait: expected a failure" >&2; failed=1; fi
exit $failed
