// clang-tidy must refuse this file (goto_test): the tree has no goto.
int count_down(int from) {
  int steps = 0;
again:
  if (from > 0) {
    --from;
    ++steps;
    goto again;
  }
  return steps;
}
