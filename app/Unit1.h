// Unit1: the horizontal dimension tool's dialog as a model without any window toolkit.
// A view (the Win32 dialog, or hdim) moves values between its controls and these members
// and forwards the events; the model reaches the view only through TFormHost.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gaibu/JwwGaibu.h"
#include "platform/Files.h"
#include "util/MyFunc.h"

namespace Unit1 {

// The controls that can take the keyboard focus.
enum class TControlId {
    None,
    Edit1, Edit2, Edit3, Edit4, Edit5, Edit6,
    ComboBox1, ComboBox2, ComboBox3,
    Button1, Button2,
};

// The control's name as the form calls it ("Edit5"); empty for None.
const char* ControlName(TControlId id);

// A single-line edit box.
struct TEdit {
    std::u16string Text;  // what the box shows
    int MaxLength = 0;    // the most UTF-16 code units the user can type; 0: no limit

    // What typing or pasting the text into the emptied box leaves in it: cut to MaxLength,
    // never between the halves of a surrogate pair. Setting Text directly is not limited.
    void Type(std::u16string_view typed);
};

// A drop-down list without typing.
struct TComboBox {
    std::vector<std::u16string> Items;
    int ItemIndex = -1;    // -1: nothing selected
    std::u16string Hint;   // shown when the pointer rests on the list

    // Selects an entry; an index outside the entries leaves the list without a selection.
    void SetItemIndex(int index);
    // The selected entry's text; empty without a selection.
    std::u16string SelectedText() const;
};

struct TLabel {
    std::u16string Caption;
};

struct TButton {
    std::u16string Caption;
};

// What the form asks of its view.
class TFormHost {
public:
    // Ends the dialog. The view calls TForm1::FormClose once while the window closes.
    virtual void CloseForm() = 0;
    // Moves the keyboard focus to a control.
    virtual void FocusControl(TControlId id) = 0;

protected:
    ~TFormHost() = default;
};

// The file writer SaveDatFile uses; platform::WriteTextFile unless a test replaces it.
using TTextWriter = platform::WriteStatus (*)(const std::u16string& path,
                                              std::span<const std::u16string> lines,
                                              platform::TextEncoding encoding);

// How FormClose saves the exchange file: JG's SaveTempFile and its status, unless a test replaces it.
using TExchangeSaver = JwwGaibu::TSaveStatus (*)(JwwGaibu::TJGdata& jg, const std::u16string& path);

// The saver FormClose uses by default: jg.SaveTempFile(path), then jg.LastSaveStatus().
JwwGaibu::TSaveStatus SaveExchangeFile(JwwGaibu::TJGdata& jg, const std::u16string& path);

// The end-mark entries of ComboBox1 and ComboBox2; the mark kind is the index + 1.
inline constexpr std::u16string_view kMarkEntries[11] = {
    u"\u25B3", u"\u25A1", u"\uFF2F", u"\u25CB", u"\u25A0", u"\u25B2",
    u"\u25CF", u"\uFF5E", u"\uFF1E", u"\uFF0F", u"\u25B3",
};

inline constexpr std::u16string_view kExchangeFileName = u"JWC_TEMP.TXT";

// What LabelM says when the settings file could not be read: the values shown are the defaults
// and the file is not replaced by them.
inline constexpr std::u16string_view kSettingsUnreadableMessage = u"設定ファイルを読めないため設定を保存しません";

// What LabelM says when OK is refused because of the host's drawing, not a value of the dialog.
inline constexpr std::u16string_view kDrawingOutOfRangeMessage = u"指示点の座標が大きすぎて寸法を作図できません";

// What LabelM says when the exchange file is there but could not be read: OK then draws nothing.
inline constexpr std::u16string_view kExchangeUnreadableMessage =
    u"JWC_TEMP.TXT を読めないため、OK を押しても作図しません";

// Why OK was last refused; the control with the focus tells which field.
enum class TRefusal {
    None,      // not refused
    Rule,      // the field's value breaks its rule (Edit1, Edit5, Edit6)
    Overflow,  // the field's value would carry the dimension beyond the range of numbers
    Drawing,   // the host's points do so whatever the values (DrawingOutOfRange)
};

// A file FormClose could not save: the exchange file or the settings file, and why.
struct TSaveFailure {
    std::u16string file;  // the full path
    JwwGaibu::TSaveStatus status = JwwGaibu::TSaveStatus::NotSaved;
};

// Why a save failed, in a few Japanese words for the dialog's message (「ディスクの空きがありません」).
std::u16string_view SaveReasonText(JwwGaibu::TSaveStatus status);

class TForm1 {
public:
    // host: the view, or nullptr for none. exePath: the executable's full path, from which the
    // folder of the exchange file and the settings file follow; empty: the running executable.
    explicit TForm1(TFormHost* host = nullptr, std::u16string exePath = {});
    ~TForm1();
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    // ---- the form
    std::u16string Caption;  // also the application title
    int Left = 50;           // window position on the screen
    int Top = 50;
    TControlId ActiveControl = TControlId::Edit1;  // the control with the keyboard focus

    // ---- Panel1
    TLabel Label6, Label7, Label1, Label2, Label11, Label12, Label3, Label4, Label5, Label8, Label9,
        Label10;
    TComboBox ComboBox1;  // end mark at the start point
    TComboBox ComboBox2;  // end mark at the end point
    TComboBox ComboBox3;  // text type of the dimension value; built by FormShow
    TEdit Edit1;          // end mark scale
    TEdit Edit2;          // prefix
    TEdit Edit3;          // suffix
    TEdit Edit4;          // distance of the value from the dimension line, paper mm
    TEdit Edit5;          // gap between a measured point and its extension line, paper mm
    TEdit Edit6;          // overshoot of an extension line, paper mm
    TLabel LabelM;        // message line, cleared at start

    // ---- Panel2
    TButton Button1;  // OK, the default button
    TButton Button2;  // Cancel, the cancel button

    // ---- fields
    std::u16string AppPath;  // the executable's folder with its trailing delimiter
    std::u16string DatFile;  // the settings file: the executable's path with ".dat"
    bool OKflag = false;     // OK passed its validation
    // OK was refused because the host's drawing gives a dimension beyond the range of numbers,
    // whatever the dialog's values: LabelM says so, and only Cancel closes the dialog.
    bool DrawingOutOfRange = false;
    TRefusal Refusal = TRefusal::None;  // why the last OK was refused
    int cb3 = 0;             // text-type index last confirmed with OK
    std::unique_ptr<JwwGaibu::TJGdata> JG;  // the exchange object, from FormShow to FormClose

    TTextWriter SettingsWriter;     // for tests: how SaveDatFile writes its file
    TExchangeSaver ExchangeSaver;   // for tests: how FormClose saves the exchange file

    // ---- beyond the dialog: what became of the files, for a front end that reports failures
    JwwGaibu::TReadStatus ExchangeRead = JwwGaibu::TReadStatus::NotFound;  // set by FormShow
    JwwGaibu::TSaveStatus ExchangeSave = JwwGaibu::TSaveStatus::NotSaved;  // set by FormClose on OK
    JwwGaibu::TSaveStatus SettingsSave = JwwGaibu::TSaveStatus::NotSaved;  // set by SaveDatFile
    JwwGaibu::TReadStatus SettingsRead = JwwGaibu::TReadStatus::NotFound;  // set by OpenDatFile
    // The settings file is there but could not be read: the form shows the defaults, says so in
    // LabelM, and SaveDatFile keeps the file as it is instead of replacing the user's values.
    bool SettingsUnreadable() const;
    // The exchange file is there but could not be read: OK then closes as Cancel does, so the
    // host's file stays as it is.
    bool ExchangeUnreadable() const;
    // The exchange file's full path: AppPath and JWC_TEMP.TXT.
    std::u16string ExchangeFile() const;
    // After FormClose: the saves that were tried and failed, the exchange file first; empty when
    // each was written (a settings file that could not be read is kept, which is no failure).
    // May throw std::bad_alloc.
    std::vector<TSaveFailure> SaveFailures() const;
    // The message a window shows for SaveFailures: each file with its reason, and that nothing
    // is drawn when the exchange file is among them; empty when nothing failed. May throw
    // std::bad_alloc.
    std::u16string SaveFailureMessage() const;

    // ---- events
    void FormShow();         // settings, exchange file, command writer, text-type list
    void Button1Click();     // OK: validation, then close with OKflag set (as Cancel if unreadable);
                             // a value that would overflow the dimension is refused like an invalid one
    void Button2Click();     // Cancel: close with OKflag clear
    void ComboBox3Select();  // the user picked a text type: the hint follows
    void FormClose();        // on OK the dimension and the exchange file; always the settings

    // ---- settings file
    void OpenDatFile();  // defaults, then the file's lines; a missing file leaves the defaults
    void SaveDatFile();  // the eleven lines, without line breaks; a failed write keeps the old file,
                         // and a file that could not be read is not written

private:
    void SetDefaults();
    void FillTextTypes();
    TControlId OverflowingControl();
    void Refuse(TRefusal why, TControlId id);
    void Focus(TControlId id);
    void Close();

    TFormHost* host_;
    std::u16string exePath_;
};

// The path helpers, as the form's callers knew them here before they moved to MyFunc.
using MyFunc::ChangeFileExt;
using MyFunc::ExtractFilePath;

}  // namespace Unit1
