// The settings file: the dialog's position and values, eleven lines beside the executable.
#include "app/Unit1.h"

#include <array>

#include "platform/Files.h"
#include "util/MyFunc.h"

namespace Unit1 {

namespace {

constexpr std::size_t kSettingsLines = 11;

}  // namespace

void TForm1::OpenDatFile() {
    SetDefaults();
    if (!MyFunc::FileExist(DatFile)) return;
    const platform::TextFile file = platform::ReadTextFile(DatFile);
    if (file.status != platform::ReadStatus::Ok && file.status != platform::ReadStatus::BadBytes) {
        return;  // unreadable: every default stays
    }
    TEdit* const edits[] = {&Edit1, &Edit2, &Edit3, &Edit4, &Edit5, &Edit6};
    const std::size_t n = file.LineCount() < kSettingsLines ? file.LineCount() : kSettingsLines;
    for (std::size_t i = 0; i < n; ++i) {
        const std::u16string_view line = file.Line(i);
        switch (i) {
            case 0: Left = MyFunc::StrToI(line); break;  // not tested against the screen
            case 1: Top = MyFunc::StrToI(line); break;
            case 2: ComboBox1.SetItemIndex(MyFunc::StrToI(line)); break;
            case 3: ComboBox2.SetItemIndex(MyFunc::StrToI(line)); break;
            case 4: cb3 = MyFunc::StrToI(line); break;  // the list selects it once it is built
            default: edits[i - 5]->Text = std::u16string(line); break;
        }
    }
}

void TForm1::SaveDatFile() {
    const std::array<std::u16string, kSettingsLines> lines = {
        MyFunc::IToStr(Left),
        MyFunc::IToStr(Top),
        MyFunc::IToStr(ComboBox1.ItemIndex),
        MyFunc::IToStr(ComboBox2.ItemIndex),
        MyFunc::IToStr(cb3),
        Edit1.Text,
        Edit2.Text,
        Edit3.Text,
        Edit4.Text,
        Edit5.Text,
        Edit6.Text,
    };
    const TTextWriter write = SettingsWriter != nullptr ? SettingsWriter : &platform::WriteTextFile;
    const platform::WriteStatus status = write(DatFile, lines, platform::TextEncoding::Utf8);
    // no half-written file may survive: the next start then uses the defaults
    if (status != platform::WriteStatus::Ok && MyFunc::FileExist(DatFile)) MyFunc::FileDel(DatFile);
}

}  // namespace Unit1
