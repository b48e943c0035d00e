// tf_print_version_info PROGRAM...: the version resource of each program as Windows reads it
// for Explorer's properties and the installer (GetFileVersionInfo, VerQueryValue), one
// "name: value" line each: the fixed file and product versions, then the strings of the US
// English block. Status 1 for a program without one. Used by CTest and scripts/test-windows.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string Quad(DWORD high, DWORD low) {
  return std::to_string(HIWORD(high)) + "." + std::to_string(LOWORD(high)) + "." +
         std::to_string(HIWORD(low)) + "." + std::to_string(LOWORD(low));
}

bool Print(const wchar_t* program) {
  DWORD ignored = 0;
  const DWORD size = ::GetFileVersionInfoSizeW(program, &ignored);
  if (size == 0) {
    return false;
  }
  std::vector<unsigned char> data(size);
  if (!::GetFileVersionInfoW(program, 0, size, data.data())) {
    return false;
  }
  void* value = nullptr;
  UINT length = 0;
  if (!::VerQueryValueW(data.data(), L"\\", &value, &length) || length < sizeof(VS_FIXEDFILEINFO)) {
    return false;
  }
  const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
  std::printf("Fixed file version: %s\n",
              Quad(fixed->dwFileVersionMS, fixed->dwFileVersionLS).c_str());
  std::printf("Fixed product version: %s\n",
              Quad(fixed->dwProductVersionMS, fixed->dwProductVersionLS).c_str());
  for (const wchar_t* name : {L"FileDescription", L"FileVersion", L"ProductName", L"ProductVersion",
                              L"OriginalFilename", L"CompanyName"}) {
    const std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    if (::VerQueryValueW(data.data(), path.c_str(), &value, &length) && length > 0) {
      std::printf("%ls: %ls\n", name, static_cast<const wchar_t*>(value));
    }
  }
  return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    if (!Print(argv[i])) {
      std::printf("%ls: no version resource\n", argv[i]);
      status = 1;
    }
  }
  return status;
}
