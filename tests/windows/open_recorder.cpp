// Registered in the test's Wine prefix as the program that opens .txt files.
// Writes its arguments, one per line in UTF-8, to the file named by
// ORVANE_OPEN_RECORD (which it inherits from the test through the shell), and
// exits at once: nothing waits on a window that no display could show.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// Needs windows.h before it.
#include <shellapi.h>

#include <string>

namespace {

std::string Utf8(const wchar_t* text)
{
    const int needed = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (needed <= 1)
        return {};
    std::string out(static_cast<std::size_t>(needed), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), needed, nullptr, nullptr);
    out.pop_back();
    return out;
}

}  // namespace

int main()
{
    wchar_t record[32768];
    const DWORD length = ::GetEnvironmentVariableW(L"ORVANE_OPEN_RECORD", record, 32768);
    if (length == 0 || length >= 32768)
        return 2;

    int count = 0;
    wchar_t** arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!arguments)
        return 3;
    std::string text;
    for (int i = 1; i < count; ++i)
        text += Utf8(arguments[i]) + "\n";
    ::LocalFree(arguments);

    // Written whole under another name first, so the test never reads half.
    const std::wstring partial = std::wstring(record) + L".partial";
    const HANDLE file
        = ::CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 4;
    DWORD written = 0;
    const BOOL ok = ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    ::CloseHandle(file);
    if (!ok || !::MoveFileExW(partial.c_str(), record, MOVEFILE_REPLACE_EXISTING))
        return 5;
    return 0;
}
