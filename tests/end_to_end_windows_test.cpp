// Runs the built ad-inverse.exe with real pipes and missing handles, and
// checks the bytes it writes and its exit status.
#include <gtest/gtest.h>

#include <regex>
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

// A pipe whose `child_end` is inherited and whose other end is not.
void make_pipe(HANDLE& read, HANDLE& write, bool child_reads) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  ASSERT_TRUE(CreatePipe(&read, &write, &inherit, 0));
  SetHandleInformation(child_reads ? write : read, HANDLE_FLAG_INHERIT, 0);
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

Result run_program(const std::string& input, In in = In::pipe, Out out = Out::pipe) {
  Result result;
  HANDLE in_read = INVALID_HANDLE_VALUE, in_write = nullptr;
  HANDLE out_read = nullptr, out_write = INVALID_HANDLE_VALUE;
  HANDLE err_read = nullptr, err_write = nullptr;
  switch (in) {
    case In::pipe:
      make_pipe(in_read, in_write, true);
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
    make_pipe(out_read, out_write, false);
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
  if (in_write != nullptr) {
    DWORD written = 0;
    WriteFile(in_write, input.data(), static_cast<DWORD>(input.size()), &written, nullptr);
    CloseHandle(in_write);
  }
  if (out_read != nullptr) {
    result.out = read_all(out_read);
  }
  err_reader.join();
  WaitForSingleObject(process.hProcess, INFINITE);
  GetExitCodeProcess(process.hProcess, &result.status);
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

}  // namespace
