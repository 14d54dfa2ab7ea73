// Runs the built program with real pipes, files and missing streams, and
// checks the bytes it writes and its exit status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "transcripts.h"

extern char** environ;

namespace {

using In = ad::testing::StdIn;
using Out = ad::testing::StdOut;

struct Result {
  int status = -1;
  int signal = 0;  // the signal that ended the program, if one did
  pid_t pid = 0;
  std::string out;
  std::string err;
};

using ad::testing::prompt;
using ad::testing::start_up;

// Reads from both descriptors until each reaches its end.
void drain(int out_fd, int err_fd, Result& result) {
  pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open = (out_fd >= 0) + (err_fd >= 0);
  while (open > 0) {
    if (poll(fds, 2, -1) < 0) {
      continue;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd >= 0 && fds[i].revents != 0) {
        char buffer[4096];
        const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
        if (n > 0) {
          sinks[i]->append(buffer, static_cast<size_t>(n));
        } else {
          close(fds[i].fd);
          fds[i].fd = -1;
          --open;
        }
      }
    }
  }
}

// The program's command: the one built here, under qemu-user in a cross
// build; or, where AD_PROGRAM_COMMAND is set, its words (separated by
// spaces): another build of the program, under its runtime (the piped
// dialogues run that way against the WebAssembly program).
std::vector<std::string> program_command() {
  std::vector<std::string> words;
  if (const char* command = std::getenv("AD_PROGRAM_COMMAND")) {
    std::istringstream text(command);
    for (std::string word; text >> word;) {
      words.push_back(word);
    }
    return words;
  }
#if defined(AD_EMULATOR)  // a cross build: the program runs under qemu-user
  words.emplace_back(AD_EMULATOR);
#endif
  words.emplace_back(AD_INVERSE_PATH);
  return words;
}

Result run_program(const std::string& input, In in = In::pipe, Out out = Out::pipe) {
  std::signal(SIGPIPE, SIG_IGN);  // the program may stop before taking its input
  int in_pipe[2] = {-1, -1};
  int out_pipe[2] = {-1, -1};
  int err_pipe[2];
  EXPECT_EQ(pipe(err_pipe), 0);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  switch (in) {
    case In::pipe:
      EXPECT_EQ(pipe(in_pipe), 0);
      posix_spawn_file_actions_adddup2(&actions, in_pipe[0], 0);
      posix_spawn_file_actions_addclose(&actions, in_pipe[1]);
      break;
    case In::missing:
      posix_spawn_file_actions_addclose(&actions, 0);
      break;
    case In::unreadable:
      posix_spawn_file_actions_addopen(&actions, 0, "/", O_RDONLY, 0);
      break;
  }
  switch (out) {
    case Out::pipe:
    case Out::reader_gone:
      EXPECT_EQ(pipe(out_pipe), 0);
      posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
      posix_spawn_file_actions_addclose(&actions, out_pipe[0]);
      if (out == Out::reader_gone) {
        close(out_pipe[0]);
        out_pipe[0] = -1;
      }
      break;
    case Out::missing:
      posix_spawn_file_actions_addclose(&actions, 1);
      break;
    case Out::full:
      posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0);
      break;
  }
  posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
  posix_spawn_file_actions_addclose(&actions, err_pipe[0]);

  Result result;
  std::vector<std::string> words = program_command();
  std::vector<char*> argv;
  for (std::string& word : words) {
    argv.push_back(word.data());
  }
  argv.push_back(nullptr);
  // The program starts as a shell would start it, with SIGPIPE at its default
  // (this process ignores it): the program must ignore it itself, or a reader
  // that has gone kills it.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t default_signals;
  sigemptyset(&default_signals);
  sigaddset(&default_signals, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &default_signals);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  EXPECT_EQ(posix_spawnp(&result.pid, argv[0], &actions, &attributes, argv.data(), environ), 0);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);

  for (int fd : {in_pipe[0], out_pipe[1], err_pipe[1]}) {
    if (fd >= 0) {
      close(fd);
    }
  }
  if (in_pipe[1] >= 0) {
    // Small inputs fit in the pipe; a program that stopped early leaves EPIPE.
    [[maybe_unused]] const ssize_t written = write(in_pipe[1], input.data(), input.size());
    close(in_pipe[1]);
  }
  drain(out_pipe[0], err_pipe[0], result);
  int wait_status = 0;
  EXPECT_EQ(waitpid(result.pid, &wait_status, 0), result.pid);
  EXPECT_TRUE(WIFEXITED(wait_status));
  result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  result.signal = WIFSIGNALED(wait_status) ? WTERMSIG(wait_status) : 0;
  return result;
}

ad::testing::ProgramRun run(const std::string& input, In in, Out out) {
  const Result result = run_program(input, in, out);
  return ad::testing::ProgramRun{result.status, result.out, result.err,
                                 static_cast<std::uint64_t>(result.pid)};
}

TEST(EndToEnd, PipedDialoguesMatchEveryPlatform) { ad::testing::check_piped_dialogues(run); }

TEST(EndToEnd, UnusualStreamsMatchEveryPlatform) { ad::testing::check_stream_cases(run); }

TEST(EndToEnd, ReaderThatHasGoneIsAFatalStopNotADeathBySignal) {
  const Result result = run_program("273740\n", In::pipe, Out::reader_gone);
  EXPECT_EQ(result.signal, 0) << "ended by signal " << result.signal << " (SIGPIPE is " << SIGPIPE << ")";
  EXPECT_EQ(result.status, 101);
  EXPECT_TRUE(ad::testing::is_fatal_stop_report(result.err, static_cast<std::uint64_t>(result.pid),
                                                "src/main/*.cpp",
                                                "failed printing to stdout: Broken pipe (os error 32)"))
      << result.err;
}

TEST(EndToEnd, FullDeviceIsAFatalStop) {
  const Result result = run_program("273740\n", In::pipe, Out::full);
  EXPECT_EQ(result.status, 101);
  EXPECT_TRUE(
      ad::testing::is_fatal_stop_report(result.err, static_cast<std::uint64_t>(result.pid), "src/main/*.cpp",
                                        "failed printing to stdout: No space left on device (os error 28)"))
      << result.err;
}

}  // namespace
