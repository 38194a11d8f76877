# Sourced by the CI scripts. `step NAME COMMAND...` runs COMMAND and, when QUENDAL_CI_PROFILE
# names a file, appends NAME with its wall-clock and CPU seconds (the CPU time of the commands
# it ran, which the machine's other load changes far less). scripts/ci-profile prints the file.
step() {
  local name=$1 wall_start cpu_start
  shift
  wall_start=$EPOCHREALTIME
  cpu_start=$(_children_cpu_seconds)
  "$@"
  if [ -n "${QUENDAL_CI_PROFILE:-}" ]; then
    awk -v name="$name" -v w0="$wall_start" -v w1="$EPOCHREALTIME" -v c0="$cpu_start" -v c1="$(_children_cpu_seconds)" \
      'BEGIN { printf "%s\t%.1f\t%.1f\n", name, w1 - w0, c1 - c0 }' >>"$QUENDAL_CI_PROFILE"
  fi
}

# User plus system seconds of every finished child of this shell (its children's times in
# /proc/PID/stat, in clock ticks; the process name before them may hold spaces).
_children_cpu_seconds() {
  local ticks
  ticks=$(getconf CLK_TCK)
  sed 's/^.*) //' "/proc/$$/stat" | awk -v hz="$ticks" '{ printf "%.2f", ($14 + $15) / hz }'
}
