#include "app/Unit1.h"

#include <cstddef>
#include <new>
#include <utility>

#include "app/Construction.h"
#include "gaibu/Rules.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "util/MyFunc.h"

namespace Unit1 {

namespace {

// " W3 H3 D0": the width, height and spacing of a text type as the list shows them.
std::u16string TypeSizes(double w, double h, double d) {
    return u" W" + MyFunc::DToStr(w) + u" H" + MyFunc::DToStr(h) + u" D" + MyFunc::DToStr(d);
}

std::u16string NumberedType(const JwwGaibu::TJGdata& jg, int n) {
    const JwwGaibu::TJwwMojisyu& m = jg.Mojisyu[static_cast<std::size_t>(n)];
    return u"No" + MyFunc::IToStr(n) + u":" + TypeSizes(m.W, m.H, m.D);
}

}  // namespace

JwwGaibu::TSaveStatus SaveExchangeFile(JwwGaibu::TJGdata& jg, const std::u16string& path) {
    jg.SaveTempFile(path);
    return jg.LastSaveStatus();
}

const char* ControlName(TControlId id) {
    switch (id) {
        case TControlId::None: return "";
        case TControlId::Edit1: return "Edit1";
        case TControlId::Edit2: return "Edit2";
        case TControlId::Edit3: return "Edit3";
        case TControlId::Edit4: return "Edit4";
        case TControlId::Edit5: return "Edit5";
        case TControlId::Edit6: return "Edit6";
        case TControlId::ComboBox1: return "ComboBox1";
        case TControlId::ComboBox2: return "ComboBox2";
        case TControlId::ComboBox3: return "ComboBox3";
        case TControlId::Button1: return "Button1";
        case TControlId::Button2: return "Button2";
    }
    return "";
}

void TEdit::Type(std::u16string_view typed) {
    if (MaxLength > 0 && typed.size() > static_cast<std::size_t>(MaxLength)) {
        std::size_t n = static_cast<std::size_t>(MaxLength);
        if (MyFunc::SurrogateKind(typed[n - 1]) == 1 && MyFunc::SurrogateKind(typed[n]) == 2) --n;
        typed = typed.substr(0, n);
    }
    Text = std::u16string(typed);
}

void TComboBox::SetItemIndex(int index) {
    ItemIndex = (index >= 0 && static_cast<std::size_t>(index) < Items.size()) ? index : -1;
}

std::u16string TComboBox::SelectedText() const {
    if (ItemIndex < 0 || static_cast<std::size_t>(ItemIndex) >= Items.size()) return {};
    return Items[static_cast<std::size_t>(ItemIndex)];
}

TForm1::TForm1(TFormHost* host, std::u16string exePath)
    : SettingsWriter(&platform::WriteTextFile),
      ExchangeSaver(&SaveExchangeFile),
      host_(host),
      exePath_(std::move(exePath)) {
    Caption = u"Velka－水平寸法の作図";
    Label6.Caption = u"始点";
    Label7.Caption = u"終点";
    Label1.Caption = u"端点倍率";
    Label2.Caption = u"寸法値の文字種";
    Label11.Caption = u"接頭文字";
    Label12.Caption = u"接尾文字";
    Label3.Caption = u"寸法値と水平線との距離";
    Label4.Caption = u"図寸mm";
    Label5.Caption = u"計測点と寸法補助線の距離";
    Label8.Caption = u"図寸mm";
    Label9.Caption = u"寸法補助線のはみ出し距離";
    Label10.Caption = u"図寸mm";
    Button1.Caption = u"ＯＫ (&Y)";
    Button2.Caption = u"キャンセル (&N)";
    for (std::u16string_view mark : kMarkEntries) {
        ComboBox1.Items.emplace_back(mark);
        ComboBox2.Items.emplace_back(mark);
    }
    Edit1.MaxLength = 16;
    Edit2.MaxLength = 32;
    Edit3.MaxLength = 32;
    Edit4.MaxLength = 16;
    Edit5.MaxLength = 16;
    Edit6.MaxLength = 16;
    SetDefaults();
}

TForm1::~TForm1() = default;

void TForm1::FormShow() {
    const std::u16string exe = exePath_.empty() ? platform::ExecutablePath() : exePath_;
    AppPath = MyFunc::ExtractFilePath(exe);
    DatFile = MyFunc::ChangeFileExt(exe, u".dat");
    OpenDatFile();
    LabelM.Caption.clear();
    if (SettingsUnreadable()) LabelM.Caption = std::u16string(kSettingsUnreadableMessage);
    OKflag = false;
    DrawingOutOfRange = false;
    ExchangeSave = JwwGaibu::TSaveStatus::NotSaved;
    SettingsSave = JwwGaibu::TSaveStatus::NotSaved;
    try {
        JG = std::make_unique<JwwGaibu::TJGdata>();
        JG->OpenTempFile(ExchangeFile());  // a missing file leaves defaults
        ExchangeRead = JG->LastReadStatus();
        JG->S_Init();
        FillTextTypes();
    } catch (const std::bad_alloc&) {
        ExchangeRead = JwwGaibu::TReadStatus::OutOfMemory;  // OK then writes nothing
    }
}

void TForm1::Button1Click() {
    if (ExchangeUnreadable()) {
        Button2Click();  // commands for a drawing that could not be read would be wrong
        return;
    }
    if (!(MyFunc::Extended(MyFunc::StrToD(Edit1.Text)) > MyFunc::kTolerance)) {
        Focus(TControlId::Edit1);
        return;
    }
    if (!(MyFunc::StrToD(Edit5.Text) >= 0.0)) {
        Focus(TControlId::Edit5);
        return;
    }
    if (!(MyFunc::StrToD(Edit6.Text) >= 0.0)) {
        Focus(TControlId::Edit6);
        return;
    }
    if (const TControlId id = OverflowingControl(); id != TControlId::None) {
        if (id == TControlId::Button2) {
            DrawingOutOfRange = true;  // no value of the dialog helps: say why
            LabelM.Caption = std::u16string(kDrawingOutOfRangeMessage);
        }
        Focus(id);
        return;
    }
    cb3 = ComboBox3.ItemIndex;
    OKflag = true;
    Close();
}

void TForm1::Button2Click() {
    OKflag = false;
    Close();
}

void TForm1::ComboBox3Select() {
    ComboBox3.Hint = ComboBox3.SelectedText();
}

void TForm1::FormClose() {
    if (OKflag && JG && !ExchangeUnreadable()) {
        try {
            const DimensionSettings in =
                ReadSettings(ComboBox1.ItemIndex, ComboBox2.ItemIndex, ComboBox3.ItemIndex, Edit1.Text,
                             Edit2.Text, Edit3.Text, Edit4.Text, Edit5.Text, Edit6.Text);
            QueueHorizontalDimension(*JG, PlanHorizontalDimension(*JG, in));
            const TExchangeSaver save = ExchangeSaver != nullptr ? ExchangeSaver : &SaveExchangeFile;
            ExchangeSave = save(*JG, ExchangeFile());
        } catch (const std::bad_alloc&) {
            ExchangeSave = JwwGaibu::TSaveStatus::OutOfMemory;  // nothing saved: the file stays as it was
        }
    } else {
        platform::RemoveLeftoverTemporaries(ExchangeFile());  // as a save would: killed runs' temporaries
    }
    JG.reset();  // commands still queued go with it
    SaveDatFile();
}

bool TForm1::ExchangeUnreadable() const {
    return ExchangeRead != JwwGaibu::TReadStatus::Ok && ExchangeRead != JwwGaibu::TReadStatus::NotFound;
}

std::u16string TForm1::ExchangeFile() const {
    return AppPath + std::u16string(kExchangeFileName);
}

std::vector<TForm1::TFailedSave> TForm1::FailedSaves() const {
    std::vector<TFailedSave> failed;
    if (OKflag && !ExchangeUnreadable() && ExchangeSave != JwwGaibu::TSaveStatus::Ok) {
        failed.push_back({ExchangeFile(), ExchangeSave});
    }
    if (!SettingsUnreadable() && SettingsSave != JwwGaibu::TSaveStatus::Ok) {
        failed.push_back({DatFile, SettingsSave});
    }
    return failed;
}

void TForm1::SetDefaults() {
    Left = 50;
    Top = 50;
    ComboBox1.SetItemIndex(0);
    ComboBox2.SetItemIndex(0);
    cb3 = 0;
    Edit1.Text = u"1";
    Edit2.Text.clear();
    Edit3.Text.clear();
    Edit4.Text = u"0.5";
    Edit5.Text = u"2";
    Edit6.Text = u"2";
}

void TForm1::FillTextTypes() {
    ComboBox3.Items.clear();
    ComboBox3.ItemIndex = -1;
    std::u16string current = u"現在の文字種(";
    // the current text type as the construction takes it
    const JwwGaibu::rules::TextType c = JwwGaibu::rules::ToolsCurrentTextType(*JG);
    if (c.mjs == 0) {
        current += u"Free:" + TypeSizes(c.mw, c.mh, c.md);
    } else {
        current += NumberedType(*JG, c.mjs);
    }
    current += u")";
    ComboBox3.Items.push_back(current);
    ComboBox3.Hint = current;
    for (int i = 1; i <= JwwGaibu::rules::kTextTypes; ++i) ComboBox3.Items.push_back(NumberedType(*JG, i));
    ComboBox3.SetItemIndex(cb3);
}

// The control whose value makes the dimension overflow the range of doubles; Button2 (Cancel)
// when the host's drawing does so whatever the values; None when it can be drawn.
TControlId TForm1::OverflowingControl() {
    if (!JG) return TControlId::None;
    try {
        const DimensionSettings in =
            ReadSettings(ComboBox1.ItemIndex, ComboBox2.ItemIndex, ComboBox3.ItemIndex, Edit1.Text, Edit2.Text,
                         Edit3.Text, Edit4.Text, Edit5.Text, Edit6.Text);
        switch (FindOverflow(*JG, in)) {
            case Overflow::None: return TControlId::None;
            case Overflow::Drawing: return TControlId::Button2;
            case Overflow::Scale: return TControlId::Edit1;
            case Overflow::Text: return TControlId::Edit4;
            case Overflow::Gap: return TControlId::Edit5;
            case Overflow::Over: return TControlId::Edit6;
        }
    } catch (const std::bad_alloc&) {
        // not told here: FormClose meets the same shortage and reports it
    }
    return TControlId::None;
}

void TForm1::Focus(TControlId id) {
    ActiveControl = id;
    if (host_ != nullptr) host_->FocusControl(id);
}

void TForm1::Close() {
    if (host_ != nullptr) host_->CloseForm();
}

}  // namespace Unit1
