// Prints the version resource of each file named, as Windows reads it: a line
// "FILE<TAB>FIELD<TAB>VALUE" in UTF-8 for the fixed part's file and product
// versions (FileVersionNumber, ProductVersionNumber) and for each string the
// resource's first translation holds. Ends with status 1 when a file has no
// version resource.
//
// usage: version_info.exe FILE...
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Converts in two calls: the first, with no buffer, returns the UTF-8 byte count, and the second
// fills a string of exactly that size, so the result holds no terminating zero.
std::string Utf8(const std::wstring& text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size,
                      nullptr, nullptr);
  return bytes;
}

std::string Dotted(DWORD high, DWORD low) {
  return std::to_string(HIWORD(high)) + "." + std::to_string(LOWORD(high)) + "." +
         std::to_string(HIWORD(low)) + "." + std::to_string(LOWORD(low));
}

// Returns false when the file has no version resource, no fixed part or no translation; in the
// last case the two version lines have already been printed.
bool PrintVersion(const std::wstring& file) {
  DWORD ignored = 0;
  // A size of zero means Windows found no version resource to read. The second argument must be
  // passed but its value is not used.
  const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
  if (size == 0) return false;
  std::vector<BYTE> info(size);
  if (!GetFileVersionInfoW(file.c_str(), 0, size, info.data())) return false;
  const std::string name = Utf8(file);

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  // The path "\\" names the root block, the fixed part; the length check keeps the fields from
  // being read out of a shorter block.
  if (!VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) ||
      length < sizeof *fixed) {
    return false;
  }
  std::printf("%s\tFileVersionNumber\t%s\n", name.c_str(),
              Dotted(fixed->dwFileVersionMS, fixed->dwFileVersionLS).c_str());
  std::printf("%s\tProductVersionNumber\t%s\n", name.c_str(),
              Dotted(fixed->dwProductVersionMS, fixed->dwProductVersionLS).c_str());

  // The Translation value is a list of language and code-page pairs; only the first pair is read.
  struct Translation {
    WORD language;
    WORD code_page;
  }* translation = nullptr;
  if (!VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation",
                      reinterpret_cast<void**>(&translation), &length) ||
      length < sizeof *translation) {
    return false;
  }
  wchar_t block[32];
  // Each WORD becomes four lowercase hex digits, so language 0x0409 with code page 0x04b0 gives
  // "\\StringFileInfo\\040904b0\\".
  swprintf(block, 32, L"\\StringFileInfo\\%04x%04x\\", translation->language,
           translation->code_page);
  for (const wchar_t* field :
       {L"CompanyName", L"FileDescription", L"FileVersion", L"InternalName", L"LegalCopyright",
        L"OriginalFilename", L"ProductName", L"ProductVersion"}) {
    wchar_t* value = nullptr;
    // Fields the table lacks, or whose length comes back zero, are skipped without a line.
    if (VerQueryValueW(info.data(), (block + std::wstring(field)).c_str(),
                       reinterpret_cast<void**>(&value), &length) &&
        length > 0) {
      std::printf("%s\t%s\t%s\n", name.c_str(), Utf8(field).c_str(), Utf8(value).c_str());
    }
  }
  return true;
}

}  // namespace

// Every file is tried even after a failure, and the status stays 1 if any one of them failed.
int wmain(int argc, wchar_t** argv) {
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    if (!PrintVersion(argv[i])) {
      std::fprintf(stderr, "%s: no version resource\n", Utf8(argv[i]).c_str());
      status = 1;
    }
  }
  return status;
}
