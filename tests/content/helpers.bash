# Shared by the content test scripts (sourced, not a test itself): a temporary folder removed on
# exit, and the pass/fail tally.
root="$(pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
failures=0 passed=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
ok() { passed=$((passed + 1)); }
