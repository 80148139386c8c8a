#!/usr/bin/env bash
# fontpeek's command line as a user meets it, all answered before a window is asked for: --help
# and --version on stdout, status 0; a usage error in one line, status 2; a folder that cannot be
# listed in one line, status 1, also one without the right to read or to search it (as root,
# tried as user nobody through setpriv); "--" ends the options once, so a folder may be named
# "--". A folder that can be listed is taken, and with no display the program then says so.
#   program_command_line_test.sh FONTPEEK
set -u
fontpeek=$(realpath "$1")
work=$(mktemp -d)
trap 'chmod -R u+rwx "$work"; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
chmod 755 "$work"
cd "$work" || exit 1
as_user=()
[ "$(id -u)" -eq 0 ] && as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)

# said STATUS STDERR ARGS...: the program, with no display to reach, ends with STATUS and the one
# line STDERR on stderr ("" for none; a * in it stands for any text), nothing on stdout unless it
# ends with status 0.
said() {
  local want_status=$1 want_err=$2
  shift 2
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 20 "${as_user[@]}" "$fontpeek" "$@" \
    >out 2>err
  local status=$?
  [ "$status" -eq "$want_status" ] || fail "fontpeek $*: status $status, not $want_status: $(cat err)"
  # shellcheck disable=SC2053
  [[ $(cat err) == $want_err ]] || fail "fontpeek $*: stderr is '$(cat err)', not '$want_err'"
  [ "$want_status" -eq 0 ] || [ ! -s out ] || fail "fontpeek $*: stdout $(cat out)"
}
screen='fontpeek: cannot open the screen: *'

said 0 "" --help
head -1 out | grep -qx 'usage: fontpeek \[DIR\]' || fail "--help: $(head -1 out)"
said 0 "" --version
[ "$(cat out)" = "fontpeek 0.1.0" ] || fail "--version: $(cat out)"
said 0 "" --help --bogus a b
said 0 "" a --version

said 2 "fontpeek: unknown option -x (see --help)" -x
said 2 "fontpeek: unknown option --helpme (see --help)" --helpme
said 2 "fontpeek: one folder at most (see --help)" a b
said 2 "fontpeek: one folder at most (see --help)" -- -- x
said 2 "fontpeek: one folder at most (see --help)" a -- b

said 1 'fontpeek: "--": No such file or directory' -- --
said 1 'fontpeek: "--help": No such file or directory' -- --help
said 1 'fontpeek: "-": No such file or directory' -
said 1 'fontpeek: "missing": No such file or directory' missing
: >plain
said 1 'fontpeek: "plain" is not a folder' plain
mkdir -m 755 -- -- fonts listed
said 1 "$screen" -- --
said 1 "$screen" listed
said 1 "$screen"  # fonts/ of the working directory

# Without the right to read the folder, or only to read its names: refused, never an empty list.
mkdir -m 000 locked
mkdir -m 644 shut
said 1 'fontpeek: "locked": Permission denied' locked
said 1 'fontpeek: "shut": Permission denied' shut
echo "PASS: the command line answered in one line each, before any window"
