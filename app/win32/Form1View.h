// Form1View: the Win32 window of the horizontal dimension dialog, bound to the form model
// Unit1::TForm1. It moves values between its controls and the model and forwards events;
// every rule of the dialog stays in the model.
#pragma once

#include <windows.h>

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "app/Unit1.h"

namespace Unit1::win32 {

// One GDI object (font, brush) with one owner that deletes it exactly once.
template <typename Handle>
class GdiObject {
public:
    explicit GdiObject(Handle h = nullptr) : h_(h) {}
    ~GdiObject() {
        if (h_ != nullptr) DeleteObject(h_);
    }
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;
    Handle get() const { return h_; }
    // Takes h in place of the object held, which is deleted: it must not be selected anywhere.
    void reset(Handle h) {
        if (h_ != nullptr) DeleteObject(h_);
        h_ = h;
    }

private:
    Handle h_;
};

class Form1View final : public Unit1::TFormHost {
public:
    static constexpr std::size_t kControlCount = 24;  // labels, edit boxes, lists, buttons

    explicit Form1View(HINSTANCE instance);
    ~Form1View();
    Form1View(const Form1View&) = delete;
    Form1View& operator=(const Form1View&) = delete;

    // Creates the window and its controls, runs FormShow, shows the window with the focus in
    // the model's active control. False when the window could not be created.
    bool Show(int showCommand);
    // The top-level window for IsDialogMessage; nullptr once it is gone.
    HWND Window() const { return hwnd_; }
    // Once the form has closed: 1 when a file could not be read or written, else 0.
    int ExitCode() const { return failed_ ? 1 : 0; }

    // TFormHost
    void CloseForm() override;
    void FocusControl(Unit1::TControlId id) override;

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT PanelMessage(HWND panel, UINT msg, WPARAM wParam, LPARAM lParam);

    bool CreateControls();
    void OnCommand(int id, int code);
    void OnClose();
    LRESULT OnActivate(WPARAM wParam, LPARAM lParam);
    LRESULT OnCtlColor(HWND parent, UINT msg, WPARAM wParam, LPARAM lParam);
    void PaintPanel(HWND panel, HDC dc);
    void DrawMessageLine(const DRAWITEMSTRUCT& item);
    void ReportFailedSaves();
    void FitDroppedWidth(HWND list, const std::vector<std::u16string>& items);

    void PushControls();  // model values into the controls
    void PullControls();  // control values into the model
    HWND ControlWindow(Unit1::TControlId id) const;
    bool IsLabel(HWND control) const;

    Unit1::TForm1 form_;
    HINSTANCE instance_;
    GdiObject<HFONT> font_;
    GdiObject<HFONT> messageFont_;  // a smaller one for a message longer than its line
    GdiObject<HBRUSH> brush_;
    HWND hwnd_ = nullptr;
    HWND panels_[2] = {nullptr, nullptr};
    HWND tooltip_ = nullptr;
    std::array<HWND, kControlCount> controls_{};              // in the order of the control table
    std::array<std::vector<std::u16string>, kControlCount> shownItems_;  // list entries shown
    std::array<std::u16string, kControlCount> shownHints_;
    HWND lastFocus_ = nullptr;  // restored when the window is activated again
    bool closed_ = false;       // FormClose has run
    bool failed_ = false;       // a file could not be read or written
};

}  // namespace Unit1::win32
