// The settings file: the dialog's position and values, eleven lines beside the executable.
#include "app/Unit1.h"

#include <array>
#include <new>
#include <string>
#include <string_view>

#include "app/Fields.h"
#include "gaibu/FileStatus.h"
#include "platform/Files.h"
#include "util/MyFunc.h"

namespace Unit1 {

namespace {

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
        const std::size_t n = file.LineCount() < kSettingsLines ? file.LineCount() : kSettingsLines;
        for (const TField& f : kFields) {
            const std::size_t line = static_cast<std::size_t>(f.line);
            if (line <= n) SetFieldValue(*this, f, file.Line(line - 1));  // the window's place is not tested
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
        std::array<std::u16string, kSettingsLines> lines;
        for (const TField& f : kFields) lines[static_cast<std::size_t>(f.line) - 1] = OneLine(FieldValue(*this, f));
        // The file is replaced whole or not at all, so a failed write leaves the old settings
        // as they were: they are kept rather than lost over a full disk.
        SettingsSave = JwwGaibu::SaveStatusOf(write(DatFile, lines, platform::TextEncoding::Utf8));
    } catch (const std::bad_alloc&) {
        SettingsSave = JwwGaibu::TSaveStatus::OutOfMemory;  // nothing written: the old file stays
    }
}

}  // namespace Unit1
