// libFuzzer target: the whole pipeline. Any bytes are read as the host's exchange file, the
// model is written back whole (S_EntAllp, then S_EntAll), saved and read again. Nothing may
// crash, and every saved line must be one queued command. Two rounds of writing and reading
// bring the model to what the commands carry: numbers to 15 digits, texts to the output's
// encoding, shapes the writer drops gone, a dimension's flags gone (the reader gives them to its
// line, whose own are never written), and values the writer replaces by the host's current ones
// (an empty font, a text type outside 0 to 10) replaced. From there on, what is written must
// read back as the same entities.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "FuzzFiles.h"
#include "ModelDescription.h"
#include "ModelInvariants.h"
#include "gaibu/JwwGaibu.h"
#include "platform/Files.h"
#include "platform/Keyboard.h"
#include "platform/Utf.h"
#include "util/MyFunc.h"

namespace {

using JwwGaibu::TJGdata;

[[noreturn]] void Fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "pipeline: %s: %s\n", what, detail.c_str());
    std::abort();
}

void CheckInvariants(const TJGdata& jg, const char* when) {
    const std::string violation = testing_support::ModelInvariantViolation(jg);
    if (!violation.empty()) Fail(when, violation);
}

// Every saved line is one queued command, in queue order: no command holds a line break.
void CheckOneCommandPerLine(const TJGdata& jg, const std::u16string& file) {
    const platform::TextFile saved = platform::ReadTextFile(file);
    if (saved.status != platform::ReadStatus::Ok && saved.status != platform::ReadStatus::BadBytes) {
        Fail("saved file", "cannot be read back");
    }
    const std::size_t queued = jg.t_MemN > 0 ? static_cast<std::size_t>(jg.t_MemN) : 1;
    if (saved.LineCount() != queued) {
        Fail("saved file", std::to_string(saved.LineCount()) + " lines for " + std::to_string(queued) + " commands");
    }
    for (std::size_t i = 0; i < static_cast<std::size_t>(jg.t_MemN); ++i) {
        for (char16_t c : jg.t_Mem[i]) {
            if (c == u'\r' || c == u'\n') Fail("queued command with a line break", platform::Utf16ToUtf8(jg.t_Mem[i]));
        }
    }
}

// Writes the model whole, saves it and reads it into `again`, which knows the model's text types.
void WriteAndReread(TJGdata& model, bool polylines, TJGdata& again) {
    const std::u16string out = (testing_support::FuzzFolder() / "out.txt").u16string();
    model.StopJwwGaibu();
    model.S_Init();
    if (polylines) {
        model.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1);
    } else {
        model.S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1);
    }
    model.SaveTempFile(out);
    if (model.LastSaveStatus() != JwwGaibu::TSaveStatus::Ok) Fail("save", "the file was not written");
    CheckOneCommandPerLine(model, out);
    again.Mojisyu = model.Mojisyu;  // the commands name the host's text types by number only
    again.OpenTempFile(out);
    if (again.LastReadStatus() != JwwGaibu::TReadStatus::Ok) Fail("read back", "the saved file was not read");
    CheckInvariants(again, "after reading the saved file");
}

void CheckSame(const std::vector<std::string>& written, const std::vector<std::string>& read, const char* how) {
    if (written == read) return;
    std::size_t i = 0;
    while (i < written.size() && i < read.size() && written[i] == read[i]) ++i;
    Fail(how, "entity " + std::to_string(i) + " of " + std::to_string(written.size()) + " written, " +
                  std::to_string(read.size()) + " read back:\n  written " +
                  (i < written.size() ? written[i] : "(none)") + "\n  read    " + (i < read.size() ? read[i] : "(none)"));
}

const testing_support::DescriptionRules kCarried{15, false};

bool NeverDown() { return false; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    MyFunc::SetRegionalSeparators(u'.', 0);
    platform::SetEscapeProbe(&NeverDown);  // the whole-model writers stop on Escape
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::u16string input = testing_support::PutFuzzInput("JWC_TEMP.TXT", data, size);
    TJGdata jg;
    jg.OpenTempFile(input);
    CheckInvariants(jg, "after reading the input");
    for (const bool polylines : {true, false}) {
        // the first round may drop entities, never add any
        TJGdata first;
        WriteAndReread(jg, polylines, first);
        if (first.EntN > jg.EntN) Fail("first round", "more entities read back than the model held");
        TJGdata carried;
        WriteAndReread(first, polylines, carried);
        TJGdata again;
        WriteAndReread(carried, polylines, again);
        CheckSame(polylines ? testing_support::AfterEntAllp(carried, kCarried)
                            : testing_support::AfterEntAll(carried, kCarried),
                  testing_support::AsRead(again, kCarried), polylines ? "S_EntAllp" : "S_EntAll");
    }
    return 0;
}
