# Sourced by the download tests (package_test.sh, readme_install_test.sh),
# which define `fail`: one answer every program of a download must give.
# check_answer <command...>: the command answers 300000 with x = 11.464527.
check_answer() {
  local answer
  answer=$(printf '300000\nq\n' | "$@" | grep -F '  x = ')
  [ "$answer" = "AD >   x = 11.464527" ] || fail "$* answered: $answer"
}
