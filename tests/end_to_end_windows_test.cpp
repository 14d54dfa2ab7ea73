// Runs the built ad-inverse.exe with real pipes and missing handles, and
// checks the bytes it writes and its exit status.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "main/platform/windows/windows_api.h"
#include "transcripts.h"

namespace {

using ad::testing::prompt;
using ad::testing::start_up;

using In = ad::testing::StdIn;
using Out = ad::testing::StdOut;

struct Result {
  DWORD status = 0;
  DWORD thread_id = 0;
  std::string out;
  std::string err;
  double cpu_seconds = 0;  // user and kernel time of the program
};

// Pipes in the mode MSYS2 and Cygwin leave them (PIPE_NOWAIT), and parents
// that write or read late.
struct Timing {
  bool stdin_nowait = false;
  DWORD stdin_delay_ms = 0;  // before the input is written
  bool stdout_nowait = false;
  DWORD stdout_buffer = 0;    // the pipe's buffer size; 0: the system's default
  DWORD stdout_delay_ms = 0;  // before the output is read
};

// ad-inverse.exe sits one folder above the test programs.
std::wstring program_path() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring self(path, length);
  std::wstring folder = self.substr(0, self.find_last_of(L"\\/"));
  folder = folder.substr(0, folder.find_last_of(L"\\/"));
  return folder + L"\\ad-inverse.exe";
}

// A pipe whose `child_end` is inherited and whose other end is not; with
// `nowait`, the child's end is non-blocking.
void make_pipe(HANDLE& read, HANDLE& write, bool child_reads, bool nowait = false, DWORD size = 0) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  ASSERT_TRUE(CreatePipe(&read, &write, &inherit, size));
  SetHandleInformation(child_reads ? write : read, HANDLE_FLAG_INHERIT, 0);
  if (nowait) {
    DWORD mode = PIPE_READMODE_BYTE | PIPE_NOWAIT;
    ASSERT_TRUE(SetNamedPipeHandleState(child_reads ? read : write, &mode, nullptr, nullptr))
        << GetLastError();
  }
}

double seconds(const FILETIME& time) {
  return static_cast<double>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime) /
         1e7;
}

std::string read_all(HANDLE handle) {
  std::string text;
  char buffer[4096];
  DWORD n = 0;
  while (ReadFile(handle, buffer, sizeof buffer, &n, nullptr) && n > 0) {
    text.append(buffer, n);
  }
  CloseHandle(handle);
  return text;
}

Result run_program(const std::string& input, In in = In::pipe, Out out = Out::pipe, Timing timing = {}) {
  Result result;
  HANDLE in_read = INVALID_HANDLE_VALUE, in_write = nullptr;
  HANDLE out_read = nullptr, out_write = INVALID_HANDLE_VALUE;
  HANDLE err_read = nullptr, err_write = nullptr;
  switch (in) {
    case In::pipe:
      make_pipe(in_read, in_write, true, timing.stdin_nowait);
      break;
    case In::missing:
      break;
    case In::unreadable: {
      SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
      in_read = CreateFileW(L"NUL", GENERIC_WRITE, 0, &inherit, OPEN_EXISTING, 0, nullptr);
      break;
    }
  }
  if (out != Out::missing) {
    make_pipe(out_read, out_write, false, timing.stdout_nowait, timing.stdout_buffer);
    if (out == Out::reader_gone) {
      CloseHandle(out_read);
      out_read = nullptr;
    }
  }
  make_pipe(err_read, err_write, false);

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in_read;
  startup.hStdOutput = out_write;
  startup.hStdError = err_write;
  std::wstring command = L"\"" + program_path() + L"\"";
  PROCESS_INFORMATION process{};
  const BOOL started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                                      nullptr, nullptr, &startup, &process);
  EXPECT_TRUE(started) << GetLastError();
  for (HANDLE child_end : {in_read, out_write, err_write}) {
    if (child_end != nullptr && child_end != INVALID_HANDLE_VALUE) {
      CloseHandle(child_end);
    }
  }
  if (!started) {
    return result;
  }
  result.thread_id = process.dwThreadId;

  std::thread err_reader([&] { result.err = read_all(err_read); });
  std::thread in_writer([&] {
    if (in_write != nullptr) {
      Sleep(timing.stdin_delay_ms);
      DWORD written = 0;
      WriteFile(in_write, input.data(), static_cast<DWORD>(input.size()), &written, nullptr);
      CloseHandle(in_write);
    }
  });
  if (out_read != nullptr) {
    Sleep(timing.stdout_delay_ms);
    result.out = read_all(out_read);
  }
  in_writer.join();
  err_reader.join();
  WaitForSingleObject(process.hProcess, INFINITE);
  GetExitCodeProcess(process.hProcess, &result.status);
  FILETIME created, exited, kernel, user;
  if (GetProcessTimes(process.hProcess, &created, &exited, &kernel, &user)) {
    result.cpu_seconds = seconds(kernel) + seconds(user);
  }
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  return result;
}

TEST(EndToEndWindows, PipedDialoguesAndUnusualStreamsMatchEveryPlatform) {
  ad::testing::check_piped_dialogues_and_stream_cases([](const std::string& input, In in, Out out) {
    const Result result = run_program(input, in, out);
    return ad::testing::ProgramRun{static_cast<int>(result.status), result.out, result.err,
                                   static_cast<std::uint64_t>(result.thread_id)};
  });
}

// MSYS2 and Git Bash hand over non-blocking pipes: nothing to read yet is a
// wait, not a failure, and the program waits without spinning a core (a
// busy loop would use about the whole second of CPU time).
TEST(EndToEndWindows, NonBlockingStandardInputFedLate) {
  Timing timing;
  timing.stdin_nowait = true;
  timing.stdin_delay_ms = 1000;
  const Result result = run_program("273740\n", In::pipe, Out::pipe, timing);
  EXPECT_EQ(result.status, 0u);
  EXPECT_EQ(result.out, start_up + prompt + "  x = 10.000000\n" + prompt);
  EXPECT_EQ(result.err, "");
  EXPECT_LT(result.cpu_seconds, 0.5) << "a busy wait";
}

// ... and a full one takes nothing: the rest is written once the reader reads.
TEST(EndToEndWindows, NonBlockingStandardOutputReadLate) {
  Timing timing;
  timing.stdout_nowait = true;
  timing.stdout_buffer = 4096;
  timing.stdout_delay_ms = 2000;
  std::string input;
  std::string expected = start_up;
  for (int i = 0; i < 2000; ++i) {
    input += "273740\n";
    expected += prompt + "  x = 10.000000\n";
  }
  expected += prompt;
  const Result result = run_program(input, In::pipe, Out::pipe, timing);
  EXPECT_EQ(result.status, 0u);
  EXPECT_EQ(result.out.size(), expected.size());
  EXPECT_TRUE(result.out == expected);
  EXPECT_EQ(result.err, "");
}

}  // namespace
