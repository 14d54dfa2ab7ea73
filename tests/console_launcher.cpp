// Starts ad-inverse.exe on this process's console the way an unusual parent
// would, for tests/wine_console_test.sh:
//
//   console_launcher raw-input PROGRAM    console input without line input,
//                                         processed input or echo; afterwards
//                                         checks that the mode was put back
//   console_launcher write-only PROGRAM   standard output a CONOUT$ handle
//                                         opened for writing only
//
// Exits with the program's status, or 1 if something around it went wrong.
#include <cstdio>
#include <cwchar>
#include <string>

#include "main/platform/windows/windows_api.h"

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: console_launcher raw-input|write-only PROGRAM\n");
    return 1;
  }
  const std::wstring mode = argv[1];
  std::wstring command = L"\"" + std::wstring(argv[2]) + L"\"";

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  DWORD raw_mode = 0;
  HANDLE output = INVALID_HANDLE_VALUE;
  if (mode == L"raw-input") {
    DWORD original = 0;
    if (!GetConsoleMode(input, &original)) {
      std::fprintf(stderr, "standard input is not a console\n");
      return 1;
    }
    raw_mode = original & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_PROCESSED_INPUT | ENABLE_ECHO_INPUT);
    if (!SetConsoleMode(input, raw_mode)) {
      std::fprintf(stderr, "cannot change the console mode\n");
      return 1;
    }
  } else if (mode == L"write-only") {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    output = CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                         OPEN_EXISTING, 0, nullptr);
    DWORD ignored = 0;
    if (output == INVALID_HANDLE_VALUE || GetConsoleMode(output, &ignored)) {
      std::fprintf(stderr, "no write-only console handle (or one that GetConsoleMode accepts)\n");
      return 1;
    }
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = output;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  } else {
    std::fprintf(stderr, "unknown mode\n");
    return 1;
  }

  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                      &process)) {
    std::fprintf(stderr, "cannot start the program: error %lu\n", GetLastError());
    return 1;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 1;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);

  if (mode == L"raw-input") {
    DWORD after = 0;
    GetConsoleMode(input, &after);
    if (after != raw_mode) {
      std::fprintf(stderr, "console mode not put back: %lx, not %lx\n", after, raw_mode);
      return 1;
    }
    std::printf("console mode put back\n");
  }
  return static_cast<int>(status);
}
