# Shared by the content test scripts (sourced, not a test itself): a temporary folder removed on
# exit, and the pass/fail tally.
root="$(pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
failures=0 passed=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
ok() { passed=$((passed + 1)); }

# expect_fault NAME EXPECTED-TEXT SETUP: breaks a copy of the tree $tmp/a (cwd) or of the content
# folder $tmp/content (into the fake repository $fake, whose manifest is $M), then the checker
# ($check) must fail saying EXPECTED-TEXT. (pipeline.sh has its own, on the repository's content.)
expect_fault() {
  local name="$1" expected="$2" setup="$3"
  rm -rf "$tmp/t" && cp -r "$tmp/a" "$tmp/t"
  rm -rf "$fake/content" && cp -r "$tmp/content" "$fake/content"
  (cd "$tmp/t" && eval "$setup")
  local out rc
  out="$("$check" --root "$fake" --tree "$tmp/t" 2>&1)"; rc=$?
  if [ $rc -eq 0 ]; then fail "$name: checker passed"; return; fi
  if ! grep -qF -- "$expected" <<<"$out"; then fail "$name: expected \"$expected\" in: $out"; return; fi
  ok
}
