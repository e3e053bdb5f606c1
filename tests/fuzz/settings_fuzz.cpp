// libFuzzer target: any bytes as the dialog's settings file. Reading must neither crash nor leave
// a value the next save cannot write back as the same eleven lines.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzFiles.h"
#include "app/Unit1.h"
#include "platform/Files.h"
#include "util/MyFunc.h"

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "settings: %s\n", what);
    std::abort();
}

// The eleven values as the form holds them.
std::u16string StateOf(const Unit1::TForm1& f) {
    std::u16string s;
    for (int v : {f.Left, f.Top, f.ComboBox1.ItemIndex, f.ComboBox2.ItemIndex, f.cb3}) s += MyFunc::IToStr(v) + u'\n';
    for (const Unit1::TEdit* e : {&f.Edit1, &f.Edit2, &f.Edit3, &f.Edit4, &f.Edit5, &f.Edit6}) s += e->Text + u'\n';
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Unit1::TForm1 form;
    form.DatFile = testing_support::PutFuzzInput("hdim.dat", data, size);
    form.OpenDatFile();
    if (form.ComboBox1.ItemIndex < -1 || form.ComboBox1.ItemIndex > 10 || form.ComboBox2.ItemIndex < -1 ||
        form.ComboBox2.ItemIndex > 10) {
        Fail("a mark index outside the list");
    }
    // what was read is saved as eleven lines and reads back the same
    form.SaveDatFile();
    if (form.SettingsSave != JwwGaibu::TSaveStatus::Ok) Fail("the settings were not written");
    const platform::TextFile saved = platform::ReadTextFile(form.DatFile);
    if (saved.status != platform::ReadStatus::Ok || saved.encoding != platform::TextEncoding::Utf8) {
        Fail("the saved file does not read as UTF-8");
    }
    if (saved.LineCount() != 11) Fail("the saved file has not eleven lines");
    Unit1::TForm1 next;
    next.DatFile = form.DatFile;
    next.OpenDatFile();
    if (StateOf(next) != StateOf(form)) Fail("the saved values read back otherwise");
    return 0;
}
