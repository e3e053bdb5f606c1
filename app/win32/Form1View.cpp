#include "app/win32/Form1View.h"

#include <commctrl.h>
#include <imm.h>

#include <cstdint>
#include <iterator>
#include <new>
#include <vector>

#include "app/Fields.h"
#include "app/win32/resource.h"

namespace Unit1::win32 {

namespace {

using Unit1::TControlId;
using Unit1::TForm1;

constexpr wchar_t kFormClass[] = L"Velka.TForm1";
constexpr wchar_t kPanelClass[] = L"Velka.TPanel";

constexpr COLORREF kMoneyGreen = RGB(192, 220, 192);
constexpr int kFontHeight = 13;  // character height in pixels, whatever the screen's DPI
constexpr int kMinMessageHeight = 8;  // the smallest a long message is written in
constexpr int kMessageMargin = 2;     // room kept on either side of the message line's text
constexpr int kClientWidth = 325;
constexpr int kClientHeight = 242;
constexpr int kPanel2Height = 41;

constexpr DWORD kFormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
constexpr DWORD kFormExStyle = WS_EX_APPWINDOW | WS_EX_CONTROLPARENT;

enum class Kind : std::uint8_t { Label, CentredLabel, Edit, List, DefaultButton, Button };

// One control: where it lies in which panel, and which member of the form it shows.
struct ControlSpec {
    int id = 0;
    Kind kind = Kind::Label;
    int panel = 0;  // 0: Panel1, 1: Panel2
    int x = 0, y = 0, width = 0, height = 0;
    TControlId focusId = TControlId::None;
    bool imeOff = false;  // the input method is switched off while the control has the focus
    bool hint = false;    // shows the list's hint as a tooltip
    Unit1::TLabel TForm1::*label = nullptr;
    Unit1::TEdit TForm1::*edit = nullptr;
    Unit1::TComboBox TForm1::*list = nullptr;
    Unit1::TButton TForm1::*button = nullptr;
};

constexpr ControlSpec Label(int id, Unit1::TLabel TForm1::*m, int x, int y, int w, int h,
                            Kind kind = Kind::Label) {
    ControlSpec s;
    s.id = id;
    s.kind = kind;
    s.x = x, s.y = y, s.width = w, s.height = h;
    s.label = m;
    return s;
}

// A field's box or list: its member and control as the field's row gives them.
constexpr ControlSpec Field(int id, TControlId control, int x, int y, int w, int h, bool imeOff,
                            bool hint = false) {
    const Unit1::TField& f = Unit1::FieldOf(control);
    ControlSpec s;
    s.id = id;
    s.kind = f.kind == Unit1::TFieldKind::Text ? Kind::Edit : Kind::List;
    s.x = x, s.y = y, s.width = w, s.height = h;
    s.focusId = f.control;
    s.imeOff = imeOff;
    s.hint = hint;
    s.edit = f.edit;
    s.list = f.list;
    return s;
}

constexpr ControlSpec Button(int id, Unit1::TButton TForm1::*m, TControlId focusId, int x, int y, int w,
                             int h, Kind kind) {
    ControlSpec s;
    s.id = id;
    s.kind = kind;
    s.panel = 1;
    s.x = x, s.y = y, s.width = w, s.height = h;
    s.focusId = focusId;
    s.button = m;
    return s;
}

constexpr bool kImeOff = true;
constexpr bool kImeOn = false;

// Creation order is the tab order: Panel1's controls first, then Panel2's.
constexpr ControlSpec kControls[] = {
    Label(IDC_LABEL6, &TForm1::Label6, 8, 8, 30, 16),
    Label(IDC_LABEL7, &TForm1::Label7, 8, 32, 30, 16),
    Label(IDC_LABEL1, &TForm1::Label1, 8, 60, 60, 16),
    Label(IDC_LABEL2, &TForm1::Label2, 136, 8, 102, 16),
    Label(IDC_LABEL11, &TForm1::Label11, 136, 60, 60, 16),
    Label(IDC_LABEL12, &TForm1::Label12, 136, 84, 60, 16),
    Label(IDC_LABEL3, &TForm1::Label3, 8, 112, 150, 16),
    Label(IDC_LABEL4, &TForm1::Label4, 264, 112, 52, 16),
    Label(IDC_LABEL5, &TForm1::Label5, 8, 136, 171, 16),
    Label(IDC_LABEL8, &TForm1::Label8, 264, 136, 52, 16),
    Label(IDC_LABEL9, &TForm1::Label9, 8, 160, 169, 16),
    Label(IDC_LABEL10, &TForm1::Label10, 264, 160, 52, 16),
    Label(IDC_LABELM, &TForm1::LabelM, 1, 184, 323, 16, Kind::CentredLabel),  // along Panel1's bottom
    Field(IDC_EDIT1, TControlId::Edit1, 72, 56, 57, 21, kImeOff),
    Field(IDC_COMBOBOX3, TControlId::ComboBox3, 136, 28, 180, 24, kImeOff, true),
    Field(IDC_EDIT4, TControlId::Edit4, 200, 108, 57, 21, kImeOff),
    Field(IDC_COMBOBOX1, TControlId::ComboBox1, 48, 4, 81, 24, kImeOn),
    Field(IDC_COMBOBOX2, TControlId::ComboBox2, 48, 28, 81, 24, kImeOn),
    Field(IDC_EDIT5, TControlId::Edit5, 200, 132, 57, 21, kImeOff),
    Field(IDC_EDIT6, TControlId::Edit6, 200, 156, 57, 21, kImeOff),
    Field(IDC_EDIT2, TControlId::Edit2, 200, 56, 116, 21, kImeOn),
    Field(IDC_EDIT3, TControlId::Edit3, 200, 80, 116, 21, kImeOn),
    Button(IDC_BUTTON1, &TForm1::Button1, TControlId::Button1, 4, 4, 85, 35, Kind::DefaultButton),
    Button(IDC_BUTTON2, &TForm1::Button2, TControlId::Button2, 100, 4, 130, 35, Kind::Button),
};
static_assert(std::size(kControls) == Form1View::kControlCount);

constexpr int kDropDownRows = 11;  // every entry of the lists without scrolling

const wchar_t* Wide(const std::u16string& s) { return reinterpret_cast<const wchar_t*>(s.c_str()); }

std::u16string WindowText(HWND hwnd) {
    const int n = GetWindowTextLengthW(hwnd);
    if (n <= 0) return {};
    std::u16string text(static_cast<std::size_t>(n) + 1, u'\0');
    const int got = GetWindowTextW(hwnd, reinterpret_cast<wchar_t*>(text.data()), n + 1);
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return text;
}

void SetText(HWND hwnd, const std::u16string& text) {
    if (WindowText(hwnd) != text) SetWindowTextW(hwnd, Wide(text));
}

// The window's outer position on the screen; its normal position while it is minimised.
POINT WindowPosition(HWND hwnd) {
    RECT r{};
    if (IsIconic(hwnd)) {
        WINDOWPLACEMENT wp{};
        wp.length = sizeof wp;
        GetWindowPlacement(hwnd, &wp);
        r = wp.rcNormalPosition;
    } else {
        GetWindowRect(hwnd, &r);
    }
    return POINT{r.left, r.top};
}

DWORD StyleOf(Kind kind) {
    switch (kind) {
        case Kind::Label: return WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_NOPREFIX;
        case Kind::CentredLabel: return WS_CHILD | WS_VISIBLE | SS_OWNERDRAW;  // one line, centred, whole
        case Kind::Edit: return WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL;
        case Kind::List: return WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
        case Kind::DefaultButton: return WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON;
        case Kind::Button: return WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
    }
    return WS_CHILD;
}

const wchar_t* ClassOf(Kind kind) {
    switch (kind) {
        case Kind::Label:
        case Kind::CentredLabel: return WC_STATICW;
        case Kind::Edit: return WC_EDITW;
        case Kind::List: return WC_COMBOBOXW;
        case Kind::DefaultButton:
        case Kind::Button: return WC_BUTTONW;
    }
    return WC_STATICW;
}

// A drop-down list's closed height follows from its font; this brings it to the height it
// should have through the height of its selection field. A few rounds, since systems differ
// in what they add to the field's height.
void FitClosedHeight(HWND list, int height) {
    int field = static_cast<int>(SendMessageW(list, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
    for (int round = 0; round < 4 && field > 0; ++round) {
        RECT r{};
        GetWindowRect(list, &r);
        const int now = r.bottom - r.top;
        if (now == height) return;
        field += height - now;
        if (field <= 0) return;
        SendMessageW(list, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), field);
    }
}

// The form's font at a character height in pixels.
HFONT MakeFont(int height) {
    return CreateFontW(-height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_DONTCARE, L"Tahoma");
}

// The text's width in pixels in the given font.
int TextWidth(HDC dc, const std::u16string& text) {
    SIZE size{};
    if (text.empty()) return 0;
    if (!GetTextExtentPoint32W(dc, Wide(text), static_cast<int>(text.size()), &size)) return 0;
    return size.cx;
}

// Both classes use the view's one window procedure; registering again is harmless.
bool RegisterClasses(HINSTANCE instance, WNDPROC proc) {
    WNDCLASSEXW form{};
    form.cbSize = sizeof form;
    form.lpfnWndProc = proc;
    form.hInstance = instance;
    form.hIcon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_VELKA), IMAGE_ICON,
                                               GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON),
                                               LR_SHARED));
    form.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_VELKA), IMAGE_ICON,
                                                 GetSystemMetrics(SM_CXSMICON),
                                                 GetSystemMetrics(SM_CYSMICON), LR_SHARED));
    form.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    form.lpszClassName = kFormClass;  // no class brush: WM_ERASEBKGND paints the form's colour

    WNDCLASSEXW panel{};
    panel.cbSize = sizeof panel;
    panel.lpfnWndProc = proc;
    panel.hInstance = instance;
    panel.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    panel.lpszClassName = kPanelClass;

    const bool formOk = RegisterClassExW(&form) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    const bool panelOk = RegisterClassExW(&panel) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    return formOk && panelOk;
}

}  // namespace

Form1View::Form1View(HINSTANCE instance)
    : form_(this),
      instance_(instance),
      font_(MakeFont(kFontHeight)),
      brush_(CreateSolidBrush(kMoneyGreen)) {}

Form1View::~Form1View() {
    if (hwnd_ != nullptr) DestroyWindow(hwnd_);  // only when Show failed half-way
}

bool Form1View::Show(int showCommand) {
    if (font_.get() == nullptr || brush_.get() == nullptr) return false;
    if (!RegisterClasses(instance_, &Form1View::WindowProc)) return false;

    RECT frame{0, 0, kClientWidth, kClientHeight};
    AdjustWindowRectEx(&frame, kFormStyle, FALSE, kFormExStyle);
    CreateWindowExW(kFormExStyle, kFormClass, Wide(form_.Caption), kFormStyle, form_.Left, form_.Top,
                    frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, instance_,
                    this);
    if (hwnd_ == nullptr || !CreateControls()) return false;

    form_.FormShow();  // the settings, the exchange file, the text-type list
    PushControls();
    lastFocus_ = ControlWindow(form_.ActiveControl);
    ShowWindow(hwnd_, showCommand);
    FocusControl(form_.ActiveControl);  // Edit1, its text selected
    UpdateWindow(hwnd_);
    return true;
}

void Form1View::CloseForm() {
    if (hwnd_ != nullptr) SendMessageW(hwnd_, WM_CLOSE, 0, 0);
}

void Form1View::FocusControl(TControlId id) {
    HWND control = ControlWindow(id);
    if (control == nullptr) return;
    SetFocus(control);
    lastFocus_ = control;
    for (std::size_t i = 0; i < kControlCount; ++i) {
        if (controls_[i] == control && kControls[i].kind == Kind::Edit) {
            SendMessageW(control, EM_SETSEL, 0, -1);  // as when tabbing in: typing replaces the value
        }
    }
}

LRESULT CALLBACK Form1View::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Form1View* view = nullptr;
    if (msg == WM_NCCREATE) {
        const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        view = static_cast<Form1View*>(cs->lpCreateParams);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(view));
        if (view != nullptr && (cs->style & WS_CHILD) == 0) view->hwnd_ = hwnd;
    } else {
        view = reinterpret_cast<Form1View*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    }
    if (view == nullptr) return DefWindowProcW(hwnd, msg, wParam, lParam);
    try {
        return view->HandleMessage(hwnd, msg, wParam, lParam);
    } catch (...) {
        // nothing may unwind into the system: the message counts as not handled
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

LRESULT Form1View::HandleMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (hwnd != hwnd_) return PanelMessage(hwnd, msg, wParam, lParam);
    switch (msg) {
        case WM_COMMAND:
            OnCommand(LOWORD(wParam), HIWORD(wParam));
            return 0;
        case DM_GETDEFID:  // asked by IsDialogMessage when Enter is pressed
            return MAKELRESULT(IDC_BUTTON1, DC_HASDEFID);
        case WM_ACTIVATE:
            return OnActivate(wParam, lParam);
        case WM_ERASEBKGND: {
            RECT r{};
            GetClientRect(hwnd, &r);
            FillRect(reinterpret_cast<HDC>(wParam), &r, brush_.get());
            return 1;
        }
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
            return OnCtlColor(hwnd, msg, wParam, lParam);
        case WM_CLOSE:
            OnClose();
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        case WM_NCDESTROY:
            hwnd_ = nullptr;
            tooltip_ = nullptr;
            controls_.fill(nullptr);
            panels_[0] = panels_[1] = nullptr;
            lastFocus_ = nullptr;
            break;
        default:
            break;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// A panel paints the form's colour and a raised edge; what its controls report goes to the
// same handlers as the form's own messages.
LRESULT Form1View::PanelMessage(HWND panel, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_COMMAND:
            OnCommand(LOWORD(wParam), HIWORD(wParam));
            return 0;
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
            return OnCtlColor(panel, msg, wParam, lParam);
        case WM_ERASEBKGND:
            return 1;  // WM_PAINT fills the whole panel
        case WM_PAINT: {
            PAINTSTRUCT ps{};
            HDC dc = BeginPaint(panel, &ps);
            PaintPanel(panel, dc);
            EndPaint(panel, &ps);
            return 0;
        }
        case WM_DRAWITEM: {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (item->CtlType != ODT_STATIC) break;
            DrawMessageLine(*item);
            return TRUE;
        }
        case WM_PRINTCLIENT:  // themed buttons draw their corners over the panel's image
            PaintPanel(panel, reinterpret_cast<HDC>(wParam));
            return 0;
        default:
            break;
    }
    return DefWindowProcW(panel, msg, wParam, lParam);
}

bool Form1View::CreateControls() {
    const RECT panelRects[2] = {
        {0, 0, kClientWidth, kClientHeight - kPanel2Height},
        {0, kClientHeight - kPanel2Height, kClientWidth, kClientHeight},
    };
    for (int i = 0; i < 2; ++i) {
        const RECT& r = panelRects[i];
        // WS_EX_CONTROLPARENT: Tab and the mnemonics reach the controls inside the panel
        panels_[i] = CreateWindowExW(WS_EX_CONTROLPARENT, kPanelClass, L"",
                                     WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, r.left,
                                     r.top, r.right - r.left, r.bottom - r.top, hwnd_,
                                     reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_PANEL1 + i)),
                                     instance_, this);
        if (panels_[i] == nullptr) return false;
    }

    tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                               WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr, instance_, nullptr);
    if (tooltip_ != nullptr) {
        // the form's font, which reaches the Japanese glyphs of the hint
        SendMessageW(tooltip_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
    }

    for (std::size_t i = 0; i < kControlCount; ++i) {
        const ControlSpec& c = kControls[i];
        const bool edit = c.kind == Kind::Edit;
        // a list's height at creation is that of its dropped-down list
        const int height = c.kind == Kind::List ? c.height * (kDropDownRows + 1) : c.height;
        HWND h = CreateWindowExW(edit ? WS_EX_CLIENTEDGE : 0, ClassOf(c.kind), L"", StyleOf(c.kind), c.x,
                                 c.y, c.width, height, panels_[c.panel],
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.id)), instance_, nullptr);
        if (h == nullptr) return false;
        controls_[i] = h;
        SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
        if (c.imeOff) ImmAssociateContextEx(h, nullptr, 0);  // no input method context at all
        if (c.kind == Kind::List) {
            SendMessageW(h, CB_SETMINVISIBLE, kDropDownRows, 0);
            FitClosedHeight(h, c.height);
        }
        if (c.hint && tooltip_ != nullptr) {
            TTTOOLINFOW tool{};
            tool.cbSize = sizeof tool;
            tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
            tool.hwnd = panels_[c.panel];
            tool.uId = reinterpret_cast<UINT_PTR>(h);
            tool.lpszText = const_cast<wchar_t*>(L"");
            SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        }
    }
    return true;
}

void Form1View::OnCommand(int id, int code) {
    if (closed_) return;
    if (id == IDC_BUTTON1 && code == BN_CLICKED) {
        PullControls();        // control values into the model
        form_.Button1Click();  // validation and focus are the model's business
    } else if (id == IDC_BUTTON2 && code == BN_CLICKED) {
        PullControls();
        form_.Button2Click();
    } else if (id == IDC_COMBOBOX3 && code == CBN_SELCHANGE) {
        PullControls();
        form_.ComboBox3Select();
    } else {
        return;
    }
    if (!closed_) PushControls();  // show what the model changed, such as the hint
}

// Every way of closing ends here: OK and Cancel through CloseForm, the close button, the
// system menu and Alt+F4 through the system.
void Form1View::OnClose() {
    if (!closed_) {
        closed_ = true;
        PullControls();
        form_.FormClose();  // the commands on OK, always the settings
        // LabelM has already said that a file could not be read; a failed save is told here
        failed_ = form_.ExchangeUnreadable() || form_.SettingsUnreadable();
        ReportFailedSaves();
    }
    DestroyWindow(hwnd_);
}

// Deactivating keeps the control with the focus; activating gives the focus back to it,
// where the system would otherwise put it on the form itself.
LRESULT Form1View::OnActivate(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus != nullptr && IsChild(hwnd_, focus)) lastFocus_ = focus;
        return 0;
    }
    if (HIWORD(wParam) != 0) return DefWindowProcW(hwnd_, WM_ACTIVATE, wParam, lParam);  // minimised
    if (lastFocus_ != nullptr && IsWindow(lastFocus_)) {
        SetFocus(lastFocus_);
        return 0;
    }
    return DefWindowProcW(hwnd_, WM_ACTIVATE, wParam, lParam);
}

// Labels and the buttons' surroundings take the form's colour; edit boxes and lists keep theirs.
LRESULT Form1View::OnCtlColor(HWND parent, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CTLCOLORBTN || IsLabel(reinterpret_cast<HWND>(lParam))) {
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, kMoneyGreen);
        return reinterpret_cast<LRESULT>(brush_.get());
    }
    return DefWindowProcW(parent, msg, wParam, lParam);
}

// The message line: its text centred on one line, in the form's font or, when that is too wide
// for the line, in the largest smaller one it fits in, so that the whole message shows.
void Form1View::DrawMessageLine(const DRAWITEMSTRUCT& item) {
    HDC dc = item.hDC;
    RECT r = item.rcItem;
    FillRect(dc, &r, brush_.get());
    const std::u16string text = WindowText(item.hwndItem);
    if (text.empty()) return;
    const int room = (r.right - r.left) - 2 * kMessageMargin;
    HGDIOBJ old = SelectObject(dc, font_.get());
    for (int height = kFontHeight - 1; TextWidth(dc, text) > room && height >= kMinMessageHeight; --height) {
        HFONT smaller = MakeFont(height);
        if (smaller == nullptr) break;
        SelectObject(dc, smaller);
        messageFont_.reset(smaller);  // the one before is no longer selected
    }
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, Wide(text), static_cast<int>(text.size()), &r,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
}

// One message box for every file the close could not write, each named with its reason.
void Form1View::ReportFailedSaves() {
    try {
        const std::u16string text = form_.SaveFailureMessage();  // none: nothing allocated
        if (text.empty()) return;
        failed_ = true;
        MessageBoxW(hwnd_, Wide(text), Wide(form_.Caption), MB_OK | MB_ICONERROR);
    } catch (const std::bad_alloc&) {
        failed_ = true;  // only a failure allocates: the files are told without their names
        MessageBoxW(hwnd_, L"ファイルを保存できませんでした（メモリが足りません）。", L"Velka",
                    MB_OK | MB_ICONERROR);
    }
}

// A list opens at least as wide as its longest entry, beyond its own width where needed.
void Form1View::FitDroppedWidth(HWND list, const std::vector<std::u16string>& items) {
    HDC dc = GetDC(list);
    if (dc == nullptr) return;
    HGDIOBJ old = SelectObject(dc, font_.get());
    int widest = 0;
    for (const std::u16string& item : items) {
        const int w = TextWidth(dc, item);
        if (w > widest) widest = w;
    }
    SelectObject(dc, old);
    ReleaseDC(list, dc);
    // the list's frame and the margin the entries are drawn with, and a scroll bar when they need one
    int width = widest + 2 * GetSystemMetrics(SM_CXEDGE) + 8;
    if (items.size() > static_cast<std::size_t>(kDropDownRows)) width += GetSystemMetrics(SM_CXVSCROLL);
    SendMessageW(list, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(width), 0);  // never below the list's own
}

void Form1View::PaintPanel(HWND panel, HDC dc) {
    RECT r{};
    GetClientRect(panel, &r);
    FillRect(dc, &r, brush_.get());
    DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT);
}

void Form1View::PushControls() {
    SetText(hwnd_, form_.Caption);
    const POINT at = WindowPosition(hwnd_);
    if (at.x != form_.Left || at.y != form_.Top) {
        SetWindowPos(hwnd_, nullptr, form_.Left, form_.Top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    for (std::size_t i = 0; i < kControlCount; ++i) {
        const ControlSpec& c = kControls[i];
        HWND h = controls_[i];
        if (c.label != nullptr) {
            SetText(h, (form_.*c.label).Caption);
        } else if (c.button != nullptr) {
            SetText(h, (form_.*c.button).Caption);
        } else if (c.edit != nullptr) {
            const Unit1::TEdit& e = form_.*c.edit;
            SendMessageW(h, EM_LIMITTEXT, static_cast<WPARAM>(e.MaxLength > 0 ? e.MaxLength : 0), 0);
            SetText(h, e.Text);
        } else if (c.list != nullptr) {
            const Unit1::TComboBox& l = form_.*c.list;
            if (shownItems_[i] != l.Items) {
                SendMessageW(h, CB_RESETCONTENT, 0, 0);
                for (const std::u16string& item : l.Items) {
                    SendMessageW(h, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(item)));
                }
                shownItems_[i] = l.Items;
                FitDroppedWidth(h, l.Items);
            }
            if (SendMessageW(h, CB_GETCURSEL, 0, 0) != l.ItemIndex) {
                SendMessageW(h, CB_SETCURSEL, static_cast<WPARAM>(l.ItemIndex), 0);  // -1 clears it
            }
            if (c.hint && tooltip_ != nullptr && shownHints_[i] != l.Hint) {
                TTTOOLINFOW tool{};
                tool.cbSize = sizeof tool;
                tool.hwnd = panels_[c.panel];
                tool.uId = reinterpret_cast<UINT_PTR>(h);
                tool.lpszText = const_cast<wchar_t*>(Wide(l.Hint));
                SendMessageW(tooltip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
                shownHints_[i] = l.Hint;
            }
        }
    }
}

void Form1View::PullControls() {
    const POINT at = WindowPosition(hwnd_);
    form_.Left = at.x;
    form_.Top = at.y;
    HWND focus = GetFocus();
    for (std::size_t i = 0; i < kControlCount; ++i) {
        const ControlSpec& c = kControls[i];
        HWND h = controls_[i];
        if (c.edit != nullptr) {
            (form_.*c.edit).Text = WindowText(h);
        } else if (c.list != nullptr) {
            const LRESULT sel = SendMessageW(h, CB_GETCURSEL, 0, 0);
            (form_.*c.list).ItemIndex = sel == CB_ERR ? -1 : static_cast<int>(sel);
        }
        if (h == focus && c.focusId != TControlId::None) form_.ActiveControl = c.focusId;
    }
}

HWND Form1View::ControlWindow(TControlId id) const {
    if (id == TControlId::None) return nullptr;
    for (std::size_t i = 0; i < kControlCount; ++i) {
        if (kControls[i].focusId == id) return controls_[i];
    }
    return nullptr;
}

bool Form1View::IsLabel(HWND control) const {
    for (std::size_t i = 0; i < kControlCount; ++i) {
        if (kControls[i].label != nullptr && controls_[i] == control) return true;
    }
    return false;
}

}  // namespace Unit1::win32
