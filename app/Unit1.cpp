/*
 * Carries the dialog from opening to closing without a window. FormShow loads the settings and the
 * exchange file, Button1Click and Button2Click record the user's choice in OKflag and ask the host
 * to close, and FormClose then builds the dimension in JG and writes both files. The buttons write
 * nothing themselves, so the host has to call FormClose for any result to reach the disk. One
 * table, kFields, drives the defaults, labels, rule checks and overflow lookup. The read statuses
 * kept from FormShow decide whether a file may be replaced, and the save statuses feed
 * SaveFailureMessage.
 */
#include "app/Unit1.h"

#include <cstddef>
#include <new>
#include <utility>

#include "app/Construction.h"
#include "app/Fields.h"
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

// Indexes Mojisyu with n as it is and checks no range, so the caller must pass the number of an
// existing type. Type 2 with sizes 3, 3 and 0 gives "No2: W3 H3 D0"; the blank after the colon
// comes from TypeSizes.
std::u16string NumberedType(const JwwGaibu::TJGdata& jg, int n) {
    const JwwGaibu::TJwwMojisyu& m = jg.Mojisyu[static_cast<std::size_t>(n)];
    return u"No" + MyFunc::IToStr(n) + u":" + TypeSizes(m.W, m.H, m.D);
}

}  // namespace

static_assert(FieldOf(TControlId::ComboBox3).limit == JwwGaibu::rules::kTextTypes + 1,
              "the text-type list: the current type and each numbered one");

JwwGaibu::TSaveStatus SaveExchangeFile(JwwGaibu::TJGdata& jg, const std::u16string& path) {
    jg.SaveTempFile(path);
    return jg.LastSaveStatus();
}

std::u16string_view SaveReasonText(JwwGaibu::TSaveStatus status) {
    using JwwGaibu::TSaveStatus;
    // Without a default label a compiler can warn when a new status has no text; the return after
    // the switch serves any value not listed.
    switch (status) {
        case TSaveStatus::NotSaved: return u"保存していません";
        case TSaveStatus::Ok: return u"保存しました";
        case TSaveStatus::OpenFailed: return u"フォルダにファイルを作れません";
        case TSaveStatus::IoError: return u"入出力エラーが起きました";
        case TSaveStatus::NoSpace: return u"ディスクの空きがありません";
        case TSaveStatus::NoAccess: return u"書き込む権限がありません";
        case TSaveStatus::NotAFile: return u"通常のファイルではありません";
        case TSaveStatus::OutOfMemory: return u"メモリが足りません";
        case TSaveStatus::NoConverter: return u"ANSI コードページの変換器がありません";
        case TSaveStatus::NoFolder: return u"フォルダがありません";
        case TSaveStatus::NameTooLong: return u"名前が長すぎます";
        case TSaveStatus::LinkLoop: return u"シンボリックリンクが循環しています";
        case TSaveStatus::InUse: return u"ほかのプログラムが使用中です";
    }
    return u"保存できません";
}

const char* ControlName(TControlId id) {
    // An entry whose control is None means the table has no such field. The two buttons are not
    // fields, so they are named by hand, and the result is never null.
    if (const TField& f = FieldOf(id); f.control != TControlId::None) return f.name;
    if (id == TControlId::Button1) return "Button1";
    if (id == TControlId::Button2) return "Button2";
    return "";
}

void TEdit::Type(std::u16string_view typed) {
    if (MaxLength > 0 && typed.size() > static_cast<std::size_t>(MaxLength)) {
        std::size_t n = static_cast<std::size_t>(MaxLength);
        // With MaxLength 5 and a pair at indexes 4 and 5, n drops to 4 and the whole pair goes.
        // typed[n] exists because the text is longer than MaxLength here.
        if (MyFunc::SurrogateKind(typed[n - 1]) == 1 && MyFunc::SurrogateKind(typed[n]) == 2) --n;
        typed = typed.substr(0, n);
    }
    Text = std::u16string(typed);
}

void TComboBox::SetItemIndex(int index) {
    ItemIndex = (index >= 0 && static_cast<std::size_t>(index) < Items.size()) ? index : -1;
}

std::u16string TComboBox::SelectedText() const {
    // Items can be changed after the selection was made, so the index is checked again.
    if (ItemIndex < 0 || static_cast<std::size_t>(ItemIndex) >= Items.size()) return {};
    return Items[static_cast<std::size_t>(ItemIndex)];
}

TForm1::TForm1(TFormHost* host, std::u16string exePath)
    : SettingsWriter(&platform::WriteTextFile),
      ExchangeSaver(&SaveExchangeFile),
      host_(host),
      exePath_(std::move(exePath)) {
    Caption = u"Velka－水平寸法の作図";
    Label4.Caption = u"図寸mm";
    Label8.Caption = u"図寸mm";
    Label10.Caption = u"図寸mm";
    Button1.Caption = u"ＯＫ (&Y)";
    Button2.Caption = u"キャンセル (&N)";
    for (std::u16string_view mark : kMarkEntries) {
        ComboBox1.Items.emplace_back(mark);
        ComboBox2.Items.emplace_back(mark);
    }
    for (const TField& f : kFields) {
        if (f.label != nullptr) (this->*f.label).Caption = std::u16string(f.caption);
        // Only a Text field's limit is a length; for ComboBox3 the same member holds the number of
        // entries.
        if (f.kind == TFieldKind::Text) (this->*f.edit).MaxLength = f.limit;
    }
    SetDefaults();
}

TForm1::~TForm1() = default;

void TForm1::FormShow() {
    const std::u16string exe = exePath_.empty() ? platform::ExecutablePath() : exePath_;
    AppPath = MyFunc::ExtractFilePath(exe);
    DatFile = MyFunc::ChangeFileExt(exe, u".dat");
    // Must run before SettingsUnreadable is asked, as it sets the status tested there.
    OpenDatFile();
    LabelM.Caption.clear();
    if (SettingsUnreadable()) LabelM.Caption = std::u16string(kSettingsUnreadableMessage);
    // Clears what an earlier showing left: an old OKflag would make FormClose write commands after
    // a plain close.
    OKflag = false;
    DrawingOutOfRange = false;
    Refusal = TRefusal::None;
    ExchangeSave = JwwGaibu::TSaveStatus::NotSaved;
    SettingsSave = JwwGaibu::TSaveStatus::NotSaved;
    // If memory runs out, JG may be null or only partly filled. The status set in the handler
    // makes ExchangeUnreadable true, which keeps Button1Click and FormClose from using it.
    try {
        JG = std::make_unique<JwwGaibu::TJGdata>();
        JG->OpenTempFile(ExchangeFile());  // a missing file leaves defaults
        ExchangeRead = JG->LastReadStatus();
        JG->S_Init();
        FillTextTypes();
    } catch (const std::bad_alloc&) {
        ExchangeRead = JwwGaibu::TReadStatus::OutOfMemory;  // OK then writes nothing
    }
    // the more pressing message: OK will draw nothing
    if (ExchangeUnreadable()) LabelM.Caption = std::u16string(kExchangeUnreadableMessage);
}

void TForm1::Button1Click() {
    if (ExchangeUnreadable()) {
        Button2Click();  // commands for a drawing that could not be read would be wrong
        return;
    }
    // The rules go over every field before the overflow test, so ReadSettings there works on
    // values that have passed.
    Refusal = TRefusal::None;
    for (const TField& f : kFields) {
        if (!PassesRule(*this, f)) {
            Refuse(TRefusal::Rule, f.control);  // the first failing rule wins
            return;
        }
    }
    if (const TControlId id = OverflowingControl(); id != TControlId::None) {
        // Button2 is no faulty field here: it stands for the drawing itself, and the focus lands
        // on the only button that can still close the dialog.
        if (id == TControlId::Button2) {
            DrawingOutOfRange = true;  // no value of the dialog helps: say why
            Refuse(TRefusal::Drawing, id);
        } else {
            Refuse(TRefusal::Overflow, id);
        }
        return;
    }
    // Taken over only once OK has passed, so Cancel or a refusal leaves the earlier index in
    // place.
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
    // OKflag alone is not enough, since JG is null when FormShow has not run or could not allocate
    // it.
    if (OKflag && JG && !ExchangeUnreadable()) {
        try {
            const DimensionSettings in = ReadSettings(*this);
            QueueHorizontalDimension(*JG, PlanHorizontalDimension(*JG, in));
            const TExchangeSaver save = ExchangeSaver != nullptr ? ExchangeSaver : &SaveExchangeFile;
            ExchangeSave = save(*JG, ExchangeFile());
        } catch (const std::bad_alloc&) {
            ExchangeSave = JwwGaibu::TSaveStatus::OutOfMemory;
            // as a failed save: the host must not read its own selection back as commands
            try {
                platform::DiscardFile(ExchangeFile());
            } catch (const std::bad_alloc&) {  // not even the path fits: nothing more can be done
            }
        }
    } else {
        platform::RemoveLeftoverTemporaries(ExchangeFile());  // as a save would: killed runs' temporaries
    }
    JG.reset();  // commands still queued go with it
    // Runs after a failed exchange save as well; the two statuses are separate, so SaveFailures
    // can report both files.
    SaveDatFile();
}

bool TForm1::ExchangeUnreadable() const {
    // NotFound does not count as unreadable: with no file there is nothing to protect, and OK may
    // create one.
    return ExchangeRead != JwwGaibu::TReadStatus::Ok && ExchangeRead != JwwGaibu::TReadStatus::NotFound;
}

std::u16string TForm1::ExchangeFile() const {
    return AppPath + std::u16string(kExchangeFileName);
}

std::vector<TSaveFailure> TForm1::SaveFailures() const {
    using JwwGaibu::TSaveStatus;
    std::vector<TSaveFailure> failures;
    // NotSaved means that no save was tried, as after Cancel, and is not reported.
    if (ExchangeSave != TSaveStatus::Ok && ExchangeSave != TSaveStatus::NotSaved) {
        failures.push_back({ExchangeFile(), ExchangeSave});
    }
    if (SettingsSave != TSaveStatus::Ok && SettingsSave != TSaveStatus::NotSaved) {
        failures.push_back({DatFile, SettingsSave});
    }
    return failures;
}

std::u16string TForm1::SaveFailureMessage() const {
    const std::vector<TSaveFailure> failures = SaveFailures();
    if (failures.empty()) return {};
    std::u16string text = u"次のファイルを保存できませんでした。";
    for (const TSaveFailure& f : failures) {
        text += u"\n\n" + f.file + u"\n";
        text += SaveReasonText(f.status);
        // TSaveFailure does not say which file it is about, so the path identifies the exchange
        // file.
        if (f.file == ExchangeFile()) text += u"\n作図は行われません。";  // the host finds no commands
    }
    return text;
}

void TForm1::SetDefaults() {
    for (const TField& f : kFields) SetFieldValue(*this, f, f.initial);
}

// Entry 0 is the current type and entry i is type i, so ItemIndex doubles as the type number.
// Needs JG, and reads it without a null test.
void TForm1::FillTextTypes() {
    ComboBox3.Items.clear();
    ComboBox3.ItemIndex = -1;
    std::u16string current = u"現在の文字種(";
    // the current text type as the construction takes it
    const JwwGaibu::rules::TextType c = JwwGaibu::rules::ToolsCurrentTextType(*JG);
    // Number 0 is a free type, shown with its own sizes from c; otherwise the sizes come from the
    // numbered table.
    if (c.mjs == 0) {
        current += u"Free:" + TypeSizes(c.mw, c.mh, c.md);
    } else {
        current += NumberedType(*JG, c.mjs);
    }
    current += u")";
    ComboBox3.Items.push_back(current);
    ComboBox3.Hint = current;
    for (int i = 1; i <= JwwGaibu::rules::kTextTypes; ++i) ComboBox3.Items.push_back(NumberedType(*JG, i));
    // An index beyond the list leaves nothing selected.
    ComboBox3.SetItemIndex(cb3);
}

// The control whose value makes the dimension overflow the range of doubles; Button2 (Cancel)
// when the host's drawing does so whatever the values; None when it can be drawn.
TControlId TForm1::OverflowingControl() {
    if (!JG) return TControlId::None;
    try {
        const Overflow part = FindOverflow(*JG, ReadSettings(*this));
        if (part == Overflow::None) return TControlId::None;
        if (part == Overflow::Drawing) return TControlId::Button2;
        // Turns the overflowing part into the first field in table order that is tied to it.
        for (const TField& f : kFields) {
            if (f.overflow == part) return f.control;
        }
    } catch (const std::bad_alloc&) {
        // not told here: FormClose meets the same shortage and reports it
    }
    return TControlId::None;
}

// Keeps the dialog open with the focus on the control and LabelM saying why.
void TForm1::Refuse(TRefusal why, TControlId id) {
    // Set outside the try, as is the focus below, so both still happen when the message cannot be
    // built.
    Refusal = why;
    try {
        switch (why) {
            case TRefusal::None: LabelM.Caption.clear(); break;
            case TRefusal::Rule: LabelM.Caption = RefusalMessage(FieldOf(id)); break;
            case TRefusal::Overflow: LabelM.Caption = OverflowMessage(FieldOf(id)); break;
            case TRefusal::Drawing: LabelM.Caption = std::u16string(kDrawingOutOfRangeMessage); break;
        }
    } catch (const std::bad_alloc&) {
        LabelM.Caption.clear();  // the focus alone tells it, as the message cannot be held
    }
    Focus(id);
}

void TForm1::Focus(TControlId id) {
    // Recorded even without a host, so a caller with no view can still read which control was
    // meant.
    ActiveControl = id;
    if (host_ != nullptr) host_->FocusControl(id);
}

void TForm1::Close() {
    // Without a host nothing closes, and the caller has to go on to FormClose itself.
    if (host_ != nullptr) host_->CloseForm();
}

}  // namespace Unit1
