/*
 * Carries values between the form and their settings text by following a field's row in kFields:
 * the kind picks the branch, and the row's member pointer picks the part of the form. Two
 * compile-time checks on the table let those pointers be used without a null test. PassesRule
 * judges a box by the same row, and the message functions word a refusal from its caption.
 */
#include "app/Fields.h"

#include "util/MyFunc.h"

namespace Unit1 {

namespace {

// Every line of the settings file belongs to exactly one field.
constexpr bool EachLineOnce() {
    // kSettingsLines is the number of rows, so 11 lines matched once each also leave no row with a
    // line outside 1 to 11.
    for (std::size_t line = 1; line <= kSettingsLines; ++line) {
        int rows = 0;
        for (const TField& f : kFields) rows += f.line == static_cast<int>(line) ? 1 : 0;
        if (rows != 1) return false;
    }
    return true;
}
static_assert(EachLineOnce());

// Every row has the member its kind needs, and a control's row a label.
constexpr bool MembersMatchKinds() {
    for (const TField& f : kFields) {
        const bool ok = (f.kind == TFieldKind::Number && f.number != nullptr) ||
                        (f.kind == TFieldKind::List && f.list != nullptr && f.limit > 0) ||
                        (f.kind == TFieldKind::Text && f.edit != nullptr);
        if (!ok || (f.control != TControlId::None && f.label == nullptr)) return false;
    }
    return true;
}
static_assert(MembersMatchKinds());

std::u16string Utf16(const char* ascii) {
    std::u16string s;
    for (; *ascii != '\0'; ++ascii) s.push_back(static_cast<char16_t>(*ascii));
    return s;
}

}  // namespace

const TField* FindField(std::u16string_view name) {
    for (const TField& f : kFields) {
        // Left and Top have null list and edit members; hdim treats a found row as a box or a
        // list, so they must not be found.
        if (f.control == TControlId::None) continue;
        if (name == Utf16(f.name) || (f.readable != nullptr && name == Utf16(f.readable))) return &f;
    }
    return nullptr;
}

// The row must come from kFields: kNoField has kind Number but a null member.
void SetFieldValue(TForm1& form, const TField& field, std::u16string_view value) {
    switch (field.kind) {
        case TFieldKind::Number: form.*field.number = MyFunc::StrToI(value); break;
        case TFieldKind::List:
            if (field.kept != nullptr) {
                form.*field.kept = MyFunc::StrToI(value);  // the list selects it once it is built
            } else {
                (form.*field.list).SetItemIndex(MyFunc::StrToI(value));
            }
            break;
        case TFieldKind::Text: (form.*field.edit).Text = std::u16string(value); break;
    }
}

std::u16string FieldValue(const TForm1& form, const TField& field) {
    switch (field.kind) {
        case TFieldKind::Number: return MyFunc::IToStr(form.*field.number);
        case TFieldKind::List:
            // The kept index wins over ItemIndex, so a value set before the list is built is not
            // lost.
            return MyFunc::IToStr(field.kept != nullptr ? form.*field.kept : (form.*field.list).ItemIndex);
        case TFieldKind::Text: return (form.*field.edit).Text;
    }
    return {};
}

bool PassesRule(const TForm1& form, const TField& field) {
    if (field.kind != TFieldKind::Text) return true;
    const std::u16string& text = (form.*field.edit).Text;
    switch (field.rule) {
        case TFieldRule::None: return true;
        // Compared in Extended, because a tolerance narrowed to double would equal the double
        // 1e-10 and refuse it. Letters read as 0, so "abc" fails here but passes NotNegative.
        case TFieldRule::Positive: return MyFunc::Extended(MyFunc::StrToD(text)) > MyFunc::kTolerance;
        case TFieldRule::NotNegative: return MyFunc::StrToD(text) >= 0.0;
    }
    return true;
}

std::u16string RefusalMessage(const TField& field) {
    switch (field.rule) {
        case TFieldRule::None: break;
        case TFieldRule::Positive: return std::u16string(field.caption) + u"には 0 より大きい数を入力してください";
        case TFieldRule::NotNegative: return std::u16string(field.caption) + u"には 0 以上の数を入力してください";
    }
    return {};
}

std::u16string OverflowMessage(const TField& field) {
    return std::u16string(field.caption) + u"が大きすぎて寸法を作図できません";
}

// The words follow "must be" in hdim's refusal and a comma in its help, so they stay a phrase
// without a full stop.
const char* RuleWords(TFieldRule rule) {
    switch (rule) {
        case TFieldRule::None: return "";
        case TFieldRule::Positive: return "a number of at least 1e-10";
        case TFieldRule::NotNegative: return "a number of 0 or more";
    }
    return "";
}

}  // namespace Unit1
