# Sourced by the scripts that build and test: a step's output goes to a log,
# and is shown only when the step fails, with the error last.

# quietly LOG WHAT COMMAND...: runs COMMAND with its output appended to LOG;
# when it fails, says WHAT failed and shows the lines of the log that are
# not progress, ending with the error.
quietly() {
  local log="$1" what="$2"
  shift 2
  mkdir -p "$(dirname "$log")"
  if "$@" >>"$log" 2>&1; then return 0; fi
  show_failure "$log" "$what"
}

# show_failure LOG WHAT: says WHAT failed and shows the lines of LOG that
# are not progress, ending with the error; returns 1.
show_failure() {
  local log="$1" what="$2"
  echo "$what failed; its whole output is in $log; the errors:" >&2
  # Progress and make's own lines carry no error; what remains, last.
  grep -v -E '^\[ *[0-9]+%\]|^g?make(\[[0-9]+\])?: (\*\*\* \[|Leaving|Entering)|^-- ' "$log" | tail -n 40 >&2
  return 1
}

# built_anything LOG: whether the build whose output is in LOG compiled or
# linked something.
built_anything() {
  grep -q -E 'Building|Linking' "$1"
}

# run_tests BUILD JOBS [CTEST ARGS...]: runs the tests of BUILD; prints one
# progress line on a terminal, then the summary; a failing test's own output
# is shown whole, after the summary's list of failures. The logs are
# BUILD/logs/tests.log and failures.log, with run_tests_prefix before their
# names when it is set (server-tests.log).
run_tests() {
  local build="$1" jobs="$2" prefix="${run_tests_prefix:-}"
  shift 2
  local log="$build/logs/${prefix}tests.log" failures="$build/logs/${prefix}failures.log"
  mkdir -p "$build/logs"
  : >"$log"
  (cd "$build" && ctest --output-on-failure -j"$jobs" "$@") >"$log" 2>&1 &
  local pid=$! total
  if [ -t 1 ]; then
    while kill -0 "$pid" 2>/dev/null; do
      total="$(grep -c -E '^ *[0-9]+/[0-9]+ Test +#' "$log" || true)"
      printf '\rtest: %s tests done' "$total"
      sleep 1
    done
    printf '\r\033[K'
  fi
  local rc=0
  wait "$pid" || rc=$?
  if [ "$rc" -eq 0 ]; then
    grep -E 'tests passed|Total Test time' "$log"
    return 0
  fi
  # Each failing test's block: from its result line to the next test's line.
  awk '/^ *[0-9]+\/[0-9]+ Test +#/ { show = ($0 ~ /\*\*\*(Failed|Timeout|Not Run)|Exception/) }
       /^ +Start +[0-9]+:/ { show = 0 }
       /tests passed,/ { show = 0 }
       show' "$log" >"$failures"
  sed -n '/tests passed,/,$p' "$log"
  echo "test: the output of each failing test (the whole run is in $log):"
  cat "$failures"
  return "$rc"
}
