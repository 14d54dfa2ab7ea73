/* Runs a program the way the benchmarks need it measured, and prints
 *
 *   <user seconds> <system seconds> <peak RSS in KiB> <exit status>
 *
 * for that program alone, from wait4's rusage. Standard input is inherited;
 * standard output goes to a pipe that this launcher drains as fast as it can
 * (so that a slow reader does not decide the figures) and throws away.
 *
 *   measure [-m MIB] [-o FILE] program [args...]
 *     -m: limit the program's address space (RLIMIT_AS) to MIB MiB
 *     -o: keep the last 4 KiB of its output in FILE
 *
 * A small C launcher rather than Python: a child forked from a big parent is
 * charged with the parent's pages until it calls exec. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
  int first = 1;
  long limit_mib = 0;
  const char* tail_path = NULL;
  while (first + 1 < argc && argv[first][0] == '-') {
    if (strcmp(argv[first], "-m") == 0) {
      limit_mib = strtol(argv[first + 1], NULL, 10);
    } else if (strcmp(argv[first], "-o") == 0) {
      tail_path = argv[first + 1];
    } else {
      break;
    }
    first += 2;
  }
  if (first >= argc) {
    fprintf(stderr, "usage: measure [-m MIB] [-o FILE] program [args...]\n");
    return 2;
  }
  int out[2];
  if (pipe(out) != 0) {
    perror("pipe");
    return 2;
  }
  const pid_t child = fork();
  if (child < 0) {
    perror("fork");
    return 2;
  }
  if (child == 0) {
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    if (limit_mib > 0) {
      const struct rlimit limit = {(rlim_t)limit_mib << 20, (rlim_t)limit_mib << 20};
      setrlimit(RLIMIT_AS, &limit);
    }
    execv(argv[first], argv + first);
    perror("exec");
    _exit(127);
  }
  close(out[1]);
  static char sink[1 << 16];
  static char tail[4096];
  size_t tail_size = 0;
  ssize_t n;
  while ((n = read(out[0], sink, sizeof sink)) > 0) {
    if ((size_t)n >= sizeof tail) {
      memcpy(tail, sink + n - sizeof tail, sizeof tail);
      tail_size = sizeof tail;
    } else {
      const size_t keep = tail_size + (size_t)n > sizeof tail ? sizeof tail - (size_t)n : tail_size;
      memmove(tail, tail + tail_size - keep, keep);
      memcpy(tail + keep, sink, (size_t)n);
      tail_size = keep + (size_t)n;
    }
  }
  if (tail_path != NULL) {
    FILE* file = fopen(tail_path, "wb");
    if (file == NULL || fwrite(tail, 1, tail_size, file) != tail_size || fclose(file) != 0) {
      perror(tail_path);
      return 2;
    }
  }
  int status = 0;
  struct rusage usage;
  if (wait4(child, &status, 0, &usage) != child) {
    perror("wait4");
    return 2;
  }
  printf("%.6f %.6f %ld %d\n", usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6,
         usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6, usage.ru_maxrss,
         WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
  return 0;
}
