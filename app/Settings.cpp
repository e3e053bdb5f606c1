// The settings file: the dialog's position and values, eleven lines beside the executable.
#include "app/Unit1.h"

#include <array>
#include <new>
#include <string>
#include <string_view>

#include "gaibu/FileStatus.h"
#include "platform/Files.h"
#include "util/MyFunc.h"

namespace Unit1 {

namespace {

constexpr std::size_t kSettingsLines = 11;

// A value as one line: a typed or pasted line break would split it and shift every later line.
std::u16string OneLine(std::u16string_view value) {
    std::u16string line;
    line.reserve(value.size());
    for (char16_t c : value) {
        if (c != u'\r' && c != u'\n') line.push_back(c);
    }
    return line;
}

}  // namespace

void TForm1::OpenDatFile() {
    SetDefaults();
    SettingsRead = JwwGaibu::TReadStatus::NotFound;
    try {
        const platform::TextFile file = platform::ReadTextFile(DatFile);
        SettingsRead = JwwGaibu::ReadStatusOf(file.status);
        if (!platform::Readable(file.status)) return;  // missing or unreadable: every default stays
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
    } catch (const std::bad_alloc&) {
        SetDefaults();  // a line too large to hold: the file counts as unreadable
        SettingsRead = JwwGaibu::TReadStatus::OutOfMemory;
    }
}

bool TForm1::SettingsUnreadable() const {
    return SettingsRead != JwwGaibu::TReadStatus::Ok && SettingsRead != JwwGaibu::TReadStatus::NotFound;
}

void TForm1::SaveDatFile() {
    if (SettingsUnreadable()) {
        SettingsSave = JwwGaibu::TSaveStatus::NotSaved;  // the user's values may still be in it
        return;
    }
    const TTextWriter write = SettingsWriter != nullptr ? SettingsWriter : &platform::WriteTextFile;
    try {
        const std::array<std::u16string, kSettingsLines> lines = {
            MyFunc::IToStr(Left),
            MyFunc::IToStr(Top),
            MyFunc::IToStr(ComboBox1.ItemIndex),
            MyFunc::IToStr(ComboBox2.ItemIndex),
            MyFunc::IToStr(cb3),
            OneLine(Edit1.Text),
            OneLine(Edit2.Text),
            OneLine(Edit3.Text),
            OneLine(Edit4.Text),
            OneLine(Edit5.Text),
            OneLine(Edit6.Text),
        };
        // The file is replaced whole or not at all, so a failed write leaves the old settings
        // as they were: they are kept rather than lost over a full disk.
        SettingsSave = JwwGaibu::SaveStatusOf(write(DatFile, lines, platform::TextEncoding::Utf8));
    } catch (const std::bad_alloc&) {
        SettingsSave = JwwGaibu::TSaveStatus::OutOfMemory;  // nothing written: the old file stays
    }
}

}  // namespace Unit1
