/* The floor for ad-inverse's throughput: the same system calls and nothing
 * else. One read per 64 KiB block of input, one write per prompt and one per
 * answer line, with a fixed answer instead of parsing, solving and
 * formatting. */
#include <string.h>
#include <unistd.h>

static void put(const char* text, size_t size) {
  while (size > 0) {
    ssize_t n = write(1, text, size);
    if (n <= 0) _exit(101);
    text += n;
    size -= (size_t)n;
  }
}

int main(void) {
  static char block[64 * 1024];
  static const char prompt[] = "AD > ";
  static const char answer[] = "  x = 11.464527\n";
  size_t begin = 0, end = 0;
  put(prompt, sizeof prompt - 1);
  for (;;) {
    char* feed = memchr(block + begin, '\n', end - begin);
    if (feed == NULL) {
      ssize_t n = read(0, block, sizeof block);
      if (n <= 0) return 0;
      begin = 0;
      end = (size_t)n;
      continue;
    }
    begin = (size_t)(feed - block) + 1;
    put(answer, sizeof answer - 1);
    put(prompt, sizeof prompt - 1);
  }
}
