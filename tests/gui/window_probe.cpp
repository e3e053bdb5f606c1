// The real-window test's eyes inside Wine: prints a window and every control in it as the
// running program laid them out, so the test takes positions and texts from the program.
// Usage: window_probe [CLASS]   the first top-level window of CLASS; without it, the foreground one
// Output, one line each, fields separated by tabs: id, class, x, y, width, height, text (UTF-8,
// a line break as \n). The first line is the window itself: id 0, its client area's size at 0 0.
// A control's position is in the window's client coordinates. Exit 1 when there is no such window.
#include <windows.h>

#include <cstddef>
#include <cstdio>
#include <iterator>
#include <string>

namespace {

std::string Utf8(const std::wstring& text) {
    std::string out;
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                      nullptr, nullptr);
    if (n <= 0) return out;
    out.resize(static_cast<std::size_t>(n));
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr,
                        nullptr);
    std::string escaped;
    for (char c : out) {
        if (c == '\r') continue;
        if (c == '\n') {
            escaped += "\\n";
        } else if (c == '\t') {
            escaped += ' ';
        } else {
            escaped += c;
        }
    }
    return escaped;
}

std::wstring TextOf(HWND hwnd) {
    wchar_t buffer[4096];
    const int n = GetWindowTextW(hwnd, buffer, static_cast<int>(std::size(buffer)));
    return std::wstring(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
}

std::wstring ClassOf(HWND hwnd) {
    wchar_t buffer[256];
    const int n = GetClassNameW(hwnd, buffer, static_cast<int>(std::size(buffer)));
    return std::wstring(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
}

void PrintLine(int id, HWND hwnd, const RECT& r) {
    std::printf("%d\t%s\t%ld\t%ld\t%ld\t%ld\t%s\n", id, Utf8(ClassOf(hwnd)).c_str(), r.left, r.top,
                r.right - r.left, r.bottom - r.top, Utf8(TextOf(hwnd)).c_str());
}

BOOL CALLBACK PrintControl(HWND control, LPARAM top) {
    RECT r{};
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, reinterpret_cast<HWND>(top), reinterpret_cast<POINT*>(&r), 2);
    PrintLine(GetDlgCtrlID(control), control, r);
    return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    HWND top = argc > 1 ? FindWindowW(argv[1], nullptr) : GetForegroundWindow();
    if (top == nullptr) {
        std::fprintf(stderr, "window_probe: no such window\n");
        return 1;
    }
    RECT client{};
    GetClientRect(top, &client);
    PrintLine(0, top, client);
    EnumChildWindows(top, &PrintControl, reinterpret_cast<LPARAM>(top));  // every descendant
    std::fflush(stdout);
    return 0;
}
