#!/usr/bin/env bash
# driver-test.sh TDX_COMPARE: the compare driver on odd files. It must refuse what is not a
# regular file at once (exit 2, the engine's reason), a UTF-8 or UTF-16 mark at the start
# of a file is its encoding, not a changed first line, and --verbose names the search kind.
set -u
compare=$(realpath "$1")
work=$(mktemp -d "${TMPDIR:-/tmp}/tdx-driver.XXXXXX")
trap 'rm -rf "$work"' EXIT
failed=0

# expect NAME RC PATTERN ARGS...: the driver exits with RC and its output holds PATTERN.
expect() {
  local name=$1 rc=$2 pattern=$3
  shift 3
  local out got
  # The bound only keeps a blocked driver from hanging the test run.
  out=$(timeout 60 "$compare" "$@" 2>&1)
  got=$?
  if [ "$got" != "$rc" ] || ! grep -q -- "$pattern" <<<"$out"; then
    echo "FAIL $name: exit $got (want $rc), output: $out"
    failed=1
  else
    echo "ok   $name"
  fi
}

cd "$work"
printf 'hello\nworld\n' >lf
printf '\xef\xbb\xbfhello\nworld\n' >lf-mark
printf 'hello\r\nworld\r\n' >crlf
printf '\xef\xbb\xbfhello\r\nworld\r\n' >crlf-mark
printf '\xff\xfeh\0e\0l\0l\0o\0\n\0w\0o\0r\0l\0d\0\n\0' >utf16le-mark
printf '\xfe\xff\0h\0e\0l\0l\0o\0\n\0w\0o\0r\0l\0d\0\n' >utf16be-mark
printf 'hello\n\xef\xbb\xbfworld\n' >lf-inner-mark
mkfifo fifo
mkdir folder

expect "fifo first" 2 "fifo: is not a regular file" fifo lf
expect "fifo second" 2 "fifo: is not a regular file" lf fifo
expect "folder" 2 "folder: is a folder, not a file" folder lf
expect "missing" 2 "missing: No such file or directory" lf missing
expect "lf with and without a mark" 0 "0 Block(s) diff" lf lf-mark
expect "cr lf with and without a mark" 0 "0 Block(s) diff" crlf crlf-mark
expect "utf-16 le with a mark" 0 "0 Block(s) diff" lf utf16le-mark
expect "utf-16 be with a mark" 0 "0 Block(s) diff" lf utf16be-mark
expect "a mark inside stays text" 1 "^2c2" lf lf-inner-mark
expect "verbose names the search" 1 "^search kind used: \(plain\|avx2\|avx512\)$" --verbose lf lf-inner-mark
expect "a forced plain search" 1 "^search kind used: plain$" --verbose --search plain lf lf-inner-mark
exit $failed
