// The packaged OrvaneDED.exe (ORVANE_PROGRAM names it), seen from another
// Windows program: the key events its start-up sends, caught by a low-level
// keyboard hook as the desktop's shell would see them, and what its resources
// tell Explorer (version information, icon). Run under Wine on a display.
#include "build_settings.h"
#include "wide.h"

#include <gtest/gtest.h>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// Needs windows.h before it.
#include <shellapi.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Tests the built program from outside, through its path in the environment. The start-up test
// installs a keyboard hook, launches the program and pumps messages until its main window shows;
// the hook callback meanwhile notes injected keys in a structure reached through a global pointer,
// and the list is compared at the end. The resource tests don't run the program: they read its
// version block and icons from the file. An unset or overlong path comes back empty, and each test
// stops on that first.
std::wstring ProgramPath()
{
    wchar_t buffer[32768];
    const DWORD length = ::GetEnvironmentVariableW(L"ORVANE_PROGRAM", buffer, 32768);
    return length > 0 && length < 32768 ? std::wstring(buffer, length) : std::wstring();
}

// Compared whole with the window's caption, so it must change together with the program's title.
// It must also stay under 64 characters, the size of the buffer the caption is read into.
constexpr wchar_t MainCaption[] = L"Orvane Dedicated Server Ver 1.5";

struct KeyEvent {
    DWORD key = 0;
    bool up = false;
    DWORD scanCode = 0;
    ULONG_PTR extraInfo = 0;
    bool mainWindowShown = false;  // when the event arrived

    // Compares every field, so a field added here becomes part of what the start-up test expects.
    bool operator==(const KeyEvent&) const = default;
};

// GoogleTest prints events through this when the lists differ. The hex setting sticks to the
// stream, so it is switched back before the scan code.
std::ostream& operator<<(std::ostream& out, const KeyEvent& event)
{
    return out << "{key 0x" << std::hex << event.key << std::dec << (event.up ? " up" : " down") << ", scan "
               << event.scanCode << ", extra " << event.extraInfo
               << (event.mainWindowShown ? ", after the main window showed}" : ", before the main window showed}");
}

// The hook's only way to reach the test: it is a plain callback.
struct Watch {
    DWORD processId = 0;
    std::vector<KeyEvent> injected;
};
Watch* watch = nullptr;

// Finds the visible top-level window that has both this process and the main caption, or null
// while there is none. The process alone would not do, as it may own other windows, and the
// caption alone could match another running copy.
HWND MainWindowOf(DWORD processId)
{
    struct Search {
        DWORD processId;
        HWND found;
    } search{processId, nullptr};
    ::EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            // The callback captures nothing, so that it converts to a plain function pointer; its
            // input and result travel through the LPARAM.
            auto* s = reinterpret_cast<Search*>(data);
            DWORD owner = 0;
            ::GetWindowThreadProcessId(window, &owner);
            wchar_t caption[64] = {};
            ::GetWindowTextW(window, caption, 64);
            if (owner == s->processId && ::IsWindowVisible(window) && std::wstring(caption) == MainCaption) {
                s->found = window;
                // Ends the enumeration early. EnumWindows then returns FALSE as well, so its
                // result says nothing about success and is not looked at.
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Only observes: whatever the event, it is handed on to the next hook. Whether the main window is
// visible is looked up at once, because asking after the run could not tell the order of the two.
LRESULT CALLBACK RecordKey(int code, WPARAM message, LPARAM data)
{
    if (code == HC_ACTION && watch) {
        const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(data);
        // Only synthetic events: nobody types on the test display.
        if (key->flags & LLKHF_INJECTED)
            watch->injected.push_back({key->vkCode, (key->flags & LLKHF_UP) != 0, key->scanCode, key->dwExtraInfo,
                                       MainWindowOf(watch->processId) != nullptr});
    }
    (void)message;
    return ::CallNextHookEx(nullptr, code, message, data);
}

// Runs the thread's messages (the hook is called through them) for a while,
// or until done() holds.
template <typename Done>
bool PumpUntil(DWORD milliseconds, Done done)
{
    const ULONGLONG end = ::GetTickCount64() + milliseconds;
    // The condition is tested before the clock, so one that already holds succeeds even with no
    // time left. Each wait lasts at most 50 ms, because a window shown by another process sends
    // this thread no message to wake it.
    while (!done()) {
        const ULONGLONG now = ::GetTickCount64();
        if (now >= end)
            return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(std::min<ULONGLONG>(end - now, 50)),
                                    QS_ALLINPUT);
        MSG msg;
        // Empties the queue before the next wait, which wakes for new input and not for messages
        // already seen and left there.
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
    return true;
}

// Owns the started program and its two handles. A test that stops early leaves no program running,
// as the destructor terminates one that has not ended by itself.
class Process {
public:
    explicit Process(const std::wstring& program)
    {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        // CreateProcessW may write to the command line, so it needs a buffer of its own. The
        // quotes keep a path with spaces as one argument.
        std::wstring commandLine = L"\"" + program + L"\"";
        // The program starts in its own directory: Z:\pkg\OrvaneDED.exe gives Z:\pkg. The path
        // must contain a backslash.
        const std::wstring directory = program.substr(0, program.find_last_of(L'\\'));
        started_ = ::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                    directory.c_str(), &startup, &info_)
                   != FALSE;
    }
    // A copy would close the same handles a second time.
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    ~Process()
    {
        if (!started_)
            return;
        // A wait of zero milliseconds only asks whether the process is still running.
        if (::WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT)
            ::TerminateProcess(info_.hProcess, 99);
        ::CloseHandle(info_.hThread);
        ::CloseHandle(info_.hProcess);
    }
    bool started() const { return started_; }
    DWORD id() const { return info_.dwProcessId; }
    // As the operator's close box would: the window is asked to close.
    bool closeAndWait(HWND window, DWORD milliseconds)
    {
        ::PostMessageW(window, WM_CLOSE, 0, 0);
        return ::WaitForSingleObject(info_.hProcess, milliseconds) == WAIT_OBJECT_0;
    }

private:
    PROCESS_INFORMATION info_{};
    bool started_ = false;
};

std::string Narrow(const std::wstring& wide)
{
    return std::string(wide.begin(), wide.end());  // ASCII names only
}

}  // namespace

TEST(StartUp, SendsWindowsMAsThreeKeyEventsBeforeTheMainWindowShows)
{
    const std::wstring program = ProgramPath();
    ASSERT_FALSE(program.empty()) << "ORVANE_PROGRAM names no program";

    Watch seen;
    watch = &seen;
    // Installed before the program starts, so its first key is not missed. Calls to the hook need
    // this thread to pump messages, so they come in PumpUntil, when the process id is already set.
    HHOOK hook = ::SetWindowsHookExW(WH_KEYBOARD_LL, RecordKey, ::GetModuleHandleW(nullptr), 0);
    ASSERT_NE(hook, nullptr) << "no low-level keyboard hook: " << ::GetLastError();

    Process process(program);
    ASSERT_TRUE(process.started()) << "could not start the program: " << ::GetLastError();
    seen.processId = process.id();
    HWND main = nullptr;
    const bool shown = PumpUntil(30000, [&] { return (main = MainWindowOf(process.id())) != nullptr; });
    // Any late event (a fourth, say) arrives in this second.
    PumpUntil(1000, [] { return false; });
    ::UnhookWindowsHookEx(hook);
    watch = nullptr;

    ASSERT_TRUE(shown) << "the main window did not appear";
    const std::vector<KeyEvent> expected{
        {0x5B, false, 0, 0, false},  // left Windows key down
        {0x4D, false, 0, 0, false},  // M down
        {0x5B, true, 0, 0, false},   // left Windows key up; M is never let up
    };
    // Order and number count too: a fourth event, or one sent after the window showed, fails the
    // comparison.
    EXPECT_EQ(seen.injected, expected);
    EXPECT_TRUE(process.closeAndWait(main, 10000)) << "the program did not end when its window was closed";
}

TEST(Resources, VersionInformationIsTheProjectVersion)
{
    const std::wstring program = ProgramPath();
    ASSERT_FALSE(program.empty()) << "ORVANE_PROGRAM names no program";
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(program.c_str(), &ignored);
    ASSERT_GT(size, 0u) << "OrvaneDED.exe has no version information";
    std::vector<BYTE> data(size);
    ASSERT_TRUE(::GetFileVersionInfoW(program.c_str(), 0, size, data.data()));

    // Points into data, as do the strings queried below, so data must outlive them and nothing is
    // freed.
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(::VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    std::ostringstream version;
    // Each half of a 32-bit value is one number: 0x00020003 and 0x00040000 read as "2.3.4". The
    // fourth number is left out here and must be 0.
    version << HIWORD(fixed->dwFileVersionMS) << '.' << LOWORD(fixed->dwFileVersionMS) << '.'
            << HIWORD(fixed->dwFileVersionLS);
    EXPECT_EQ(version.str(), ORVANE_VERSION);
    EXPECT_EQ(LOWORD(fixed->dwFileVersionLS), 0);
    EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

    for (const wchar_t* name : {L"FileVersion", L"ProductVersion"}) {
        wchar_t* value = nullptr;
        // The block is named by language and code page in hex: 0409 is US English and 04E4 is
        // 1252.
        const std::wstring query = std::wstring(L"\\StringFileInfo\\040904E4\\") + name;
        ASSERT_TRUE(::VerQueryValueW(data.data(), query.c_str(), reinterpret_cast<void**>(&value), &length))
            << Narrow(name);
        EXPECT_EQ(std::wstring(value), orvane::testing::Wide(ORVANE_VERSION)) << Narrow(name);
    }
    wchar_t* original = nullptr;
    ASSERT_TRUE(::VerQueryValueW(data.data(), L"\\StringFileInfo\\040904E4\\OriginalFilename",
                                 reinterpret_cast<void**>(&original), &length));
    EXPECT_EQ(std::wstring(original), L"OrvaneDED.exe");
}

TEST(Resources, ProgramIconInEverySize)
{
    const std::wstring program = ProgramPath();
    ASSERT_FALSE(program.empty()) << "ORVANE_PROGRAM names no program";
    // What Explorer shows for the file: its first icon.
    EXPECT_EQ(::ExtractIconExW(program.c_str(), -1, nullptr, nullptr, 0), 1u);

    // Mapped as data for its resources only, so none of the program's code runs in the test.
    HMODULE module
        = ::LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module, nullptr);
    for (int size : {16, 32, 48, 256}) {
        HICON icon = static_cast<HICON>(::LoadImageW(module, L"IDI_ICON1", IMAGE_ICON, size, size, 0));
        ASSERT_NE(icon, nullptr) << size;
        ICONINFO info{};
        ASSERT_TRUE(::GetIconInfo(icon, &info));
        // A monochrome icon has no colour bitmap. Its mask then holds two images one above the
        // other, which doubles the height but leaves the width usable.
        BITMAP bitmap{};
        ::GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
        EXPECT_EQ(bitmap.bmWidth, size) << "no icon of " << size << " pixels; Windows scaled another";
        // GetIconInfo makes new bitmaps that belong to the caller, so they are deleted apart from
        // the icon.
        if (info.hbmColor)
            ::DeleteObject(info.hbmColor);
        ::DeleteObject(info.hbmMask);
        ::DestroyIcon(icon);
    }
    ::FreeLibrary(module);
}
