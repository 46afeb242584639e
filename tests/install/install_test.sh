#!/usr/bin/env bash
# Installs the build with `cmake --install` into a scratch prefix, builds the
# Debian package and unpacks it into a scratch root, and checks that both
# trees hold the program, its compressed manual page, the README, copyright,
# changelog, the sample data and the scheduling examples, and that the installed program runs on the
# installed examples. The package's program must be stripped and hardened,
# and lintian (when installed) must find no error and no warning.
#
# Usage: install_test.sh BUILD_DIR SOURCE_DIR [hardened|plain]
# ("plain": a sanitizer or debugging build, whose program and package are
# not held to a release build's hardening and lintian checks)
# Exits 77 (skipped) when cpack or dpkg-deb is missing.
set -euo pipefail

build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
checks=${3:-hardened}

for tool in cmake cpack dpkg-deb; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool not found"; exit 77; }
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/cairnlog-install-XXXXXX")
trap 'rm -rf "$scratch"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# Checks one installed tree (prefix directory holding bin/ and share/).
check_tree() {
  local label=$1 prefix=$2
  local bin=$prefix/bin/cairnlog
  local docdir=$prefix/share/doc/cairnlog
  local page=$prefix/share/man/man1/cairnlog.1.gz

  [ -x "$bin" ] || fail "$label: no executable $bin"
  [ -f "$page" ] || fail "$label: no manual page $page"
  gzip -dc "$page" | cmp -s - "$source/doc/cairnlog.1" || fail "$label: $page is not doc/cairnlog.1"
  for doc in README.md copyright changelog.gz doc/cairnlog-page.png doc/cairnlog-trends.png; do
    [ -f "$docdir/$doc" ] || fail "$label: no $docdir/$doc"
  done
  for example in CAIRN.LOG AREAS.BBS; do
    cmp -s "$source/examples/$example" "$docdir/examples/$example" ||
      fail "$label: installed $example differs from the source folder"
  done
  for example in cairnlog.cron cairnlog.service cairnlog.timer cairnlog.logrotate; do
    cmp -s "$source/packaging/scheduling/$example" "$docdir/examples/$example" ||
      fail "$label: installed $example differs from packaging/scheduling"
  done
  [ "$(ls "$docdir/examples" | LC_ALL=C sort | tr '\n' ' ')" = \
    "AREAS.BBS CAIRN.LOG cairnlog.cron cairnlog.logrotate cairnlog.service cairnlog.timer " ] ||
    fail "$label: $docdir/examples holds more than the sample data and the scheduling examples"

  # Run the installed program on a copy of the installed examples.
  local work=$scratch/run-$label
  mkdir -p "$work"
  if [ -d "$docdir/examples" ]; then cp -R "$docdir/examples/." "$work/"; fi
  local args=()
  [ -f "$work/CAIRN.LOG" ] && args=(CAIRN.LOG)
  local out status=0
  out=$(cd "$work" && "$bin" "${args[@]}" </dev/null) || status=$?
  [ "$status" -eq 0 ] || fail "$label: cairnlog ${args[*]} exited with $status: $out"
  case "$out" in
    "CAIRNLog v1.0 of Jan 17 1994"*) ;;
    *) fail "$label: no banner in the output of cairnlog ${args[*]}: $out" ;;
  esac

  if command -v man >/dev/null; then
    local rendered
    rendered=$(MANWIDTH=80 MAN_KEEP_FORMATTING= man -P cat -l "$page" 2>&1) ||
      fail "$label: man -l $page failed: $rendered"
    case "$rendered" in
      *SYNOPSIS*cairnlog*) ;;
      *) fail "$label: man -l $page did not render the page: $rendered" ;;
    esac
  fi
}

# 1. cmake --install --strip (as the README says) into a scratch prefix.
cmake --install "$build" --prefix "$scratch/prefix" --strip >/dev/null
check_tree prefix "$scratch/prefix"

# 2. The Debian package, unpacked into a scratch root.
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/pkg" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log" >&2; fail "cpack -G DEB failed"; }
debs=("$scratch"/pkg/cairnlog_*.deb)
[ -f "${debs[0]}" ] || fail "cpack made no cairnlog_*.deb"
deb=${debs[0]}
[ "$(dpkg-deb -f "$deb" Package)" = cairnlog ] || fail "package name is not cairnlog"
[ "$(dpkg-deb -f "$deb" Section)" = utils ] || fail "package section is not utils"
[ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "package has no maintainer"
depends=$(dpkg-deb -f "$deb" Depends)
case "$depends" in
  *libc6*) ;;
  *) fail "package does not depend on libc6: $depends" ;;
esac
dpkg-deb -x "$deb" "$scratch/root"
check_tree package "$scratch/root/usr"

# The packaged program: stripped, position-independent, bound at start with
# a read-only relocation table, with stack protection and fortified calls.
packaged=$scratch/root/usr/bin/cairnlog
if [ "$checks" != hardened ]; then
  echo "install and package checks passed ($(basename "$deb"); not a hardened build)"
  exit 0
fi
if command -v readelf >/dev/null; then
  readelf -S -W "$packaged" | grep -q '\.symtab' && fail "the packaged program is not stripped"
  readelf -d -W "$packaged" | grep -q 'FLAGS_1.*PIE' || fail "the packaged program is no PIE"
  readelf -d -W "$packaged" | grep -q 'BIND_NOW' || fail "the packaged program is not bound now"
  readelf -l -W "$packaged" | grep -q 'GNU_RELRO' || fail "the packaged program has no RELRO"
  symbols=$(readelf --dyn-syms -W "$packaged")
  grep -q '__stack_chk_fail' <<<"$symbols" || fail "the packaged program has no stack protector"
  grep -q '__[a-z]*printf_chk' <<<"$symbols" || fail "the packaged program has no fortified calls"
fi

if command -v lintian >/dev/null; then
  # lintian's note about running as root goes to standard error.
  findings=$(lintian --fail-on error,warning "$deb" 2>/dev/null) ||
    fail "lintian found errors or warnings: $findings"
  grep -q '^[EW]:' <<<"$findings" && fail "lintian found errors or warnings: $findings"
else
  echo "lintian is not installed: the package is not checked by it"
fi

echo "install and package checks passed ($(basename "$deb"))"
