// Velka's entry: the common controls, the user's number separators, the one form and the
// message loop. IsDialogMessage gives the window the keyboard of a dialog: Tab, Enter,
// Escape and the buttons' mnemonics.
#include <windows.h>

#include <commctrl.h>

#include "app/win32/Form1View.h"
#include "util/MyFunc.h"

namespace {

int RunMessageLoop(const Unit1::win32::Form1View& view) {
    MSG msg{};
    for (;;) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) return static_cast<int>(msg.wParam);  // WM_QUIT: the form was closed
        if (got == -1) return 1;
        HWND dialog = view.Window();
        if (dialog != nullptr && IsDialogMessageW(dialog, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    try {
        INITCOMMONCONTROLSEX controls{};
        controls.dwSize = sizeof controls;
        controls.dwICC = ICC_STANDARD_CLASSES | ICC_BAR_CLASSES;  // edit boxes, lists, buttons, tooltips
        InitCommonControlsEx(&controls);
        MyFunc::LoadRegionalSeparators();

        Unit1::win32::Form1View view(instance);
        if (!view.Show(showCommand)) return 1;
        const int loop = RunMessageLoop(view);
        return loop != 0 ? loop : view.ExitCode();
    } catch (...) {
        return 1;  // out of memory before the window could run
    }
}
