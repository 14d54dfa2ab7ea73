// What the built ad-inverse.exe says it is: its version resource, read back
// as Explorer's Properties read it, and its application manifest.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/platform/windows/windows_api.h"

namespace {

// ad-inverse.exe sits one folder above the test programs.
std::wstring program_path() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path, length);
  // Each cut drops the last part of the path, first the test program's own name and then its
  // folder: C:\b\tests\t.exe becomes C:\b\tests, then C:\b.
  folder = folder.substr(0, folder.find_last_of(L"\\/"));
  folder = folder.substr(0, folder.find_last_of(L"\\/"));
  return folder + L"\\ad-inverse.exe";
}

// Widens byte by byte, which is right for ASCII text only.
std::wstring widen(const char* text) {
  return std::wstring(text, text + std::char_traits<char>::length(text));
}

// Loads the program's version block afresh for each test. The pointers that VerQueryValueW hands
// out point into data_, so they hold only while it is neither resized nor destroyed.
class VersionResource : public ::testing::Test {
 protected:
  void SetUp() override {
    const DWORD size = GetFileVersionInfoSizeW(program_path().c_str(), nullptr);
    // A size of 0 means failure; a fatal assertion in SetUp keeps the test body from running on an
    // empty block.
    ASSERT_GT(size, 0u) << "no version resource, error " << GetLastError();
    data_.resize(size);
    ASSERT_TRUE(GetFileVersionInfoW(program_path().c_str(), 0, size, data_.data()));
  }

  // A value of the U.S. English, Unicode string table.
  std::wstring text(const wchar_t* name) {
    void* value = nullptr;
    UINT length = 0;
    const std::wstring query = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    // A missing value and an empty one both give "(none)", which shows up in the failed
    // comparison; the length check also keeps length - 1 below from wrapping around.
    if (!VerQueryValueW(data_.data(), query.c_str(), &value, &length) || length == 0) {
      return L"(none)";
    }
    return std::wstring(static_cast<const wchar_t*>(value), length - 1);  // without its NUL
  }

  std::vector<unsigned char> data_;
};

TEST_F(VersionResource, NumbersAreTheProjectVersion) {
  void* value = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(data_.data(), L"\\", &value, &length));
  ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
  const auto* info = static_cast<const VS_FIXEDFILEINFO*>(value);
  EXPECT_EQ(info->dwSignature, 0xFEEF04BDu);
  // Each version is packed as four 16-bit parts in two DWORDs: 1.2.3 is 0x00010002 and 0x00030000,
  // the fourth part being 0.
  for (const auto& [most, least] : {std::pair{info->dwFileVersionMS, info->dwFileVersionLS},
                                    std::pair{info->dwProductVersionMS, info->dwProductVersionLS}}) {
    EXPECT_EQ(HIWORD(most), AD_VERSION_MAJOR);
    EXPECT_EQ(LOWORD(most), AD_VERSION_MINOR);
    EXPECT_EQ(HIWORD(least), AD_VERSION_PATCH);
    EXPECT_EQ(LOWORD(least), 0);
  }
  EXPECT_EQ(info->dwFileType, static_cast<DWORD>(VFT_APP));
}

TEST_F(VersionResource, TextsNameTheProgramAndItsVersion) {
  EXPECT_EQ(text(L"ProductName"), L"ad-inverse");
  EXPECT_EQ(text(L"FileVersion"), widen(AD_VERSION));
  EXPECT_EQ(text(L"ProductVersion"), widen(AD_VERSION));
  EXPECT_EQ(text(L"OriginalFilename"), L"ad-inverse.exe");
  EXPECT_EQ(text(L"FileDescription"), L"AD inverse calculator");
  // Only part of the text is compared, so the words around the holder's name may change freely.
  EXPECT_NE(text(L"LegalCopyright").find(L"the ad-inverse developers"), std::wstring::npos);
}

TEST(Manifest, RunsAsInvokerOnWindows10And11) {
  // Mapped as data, the program's resources can be read without running any of its code.
  const HMODULE program = LoadLibraryExW(program_path().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(program, nullptr);
  const HRSRC resource = FindResourceW(program, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // RT_MANIFEST
  ASSERT_NE(resource, nullptr);
  const auto* bytes = static_cast<const char*>(LockResource(LoadResource(program, resource)));
  // A resource has no closing NUL, so its length must come from SizeofResource. The string is a
  // copy and doesn't depend on the mapping.
  const std::string manifest(bytes, SizeofResource(program, resource));
  EXPECT_NE(manifest.find(R"(level="asInvoker")"), std::string::npos) << manifest;
  EXPECT_NE(manifest.find("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"), std::string::npos) << manifest;
  const std::string version = std::string(R"(version=")").append(AD_VERSION).append(R"(.0")");
  EXPECT_NE(manifest.find(version), std::string::npos) << manifest;
  FreeLibrary(program);
}

}  // namespace
