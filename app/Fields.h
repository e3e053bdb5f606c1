// The dialog's fields, one row each: what the form, the settings file, the validation, hdim and
// the view know of a field. A new field is its member of TForm1, one row here and its use in the
// construction.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

#include "app/Construction.h"
#include "app/Unit1.h"

namespace Unit1 {

// What a field holds.
enum class TFieldKind : std::uint8_t {
    Number,  // an int of the form: the window's position
    List,    // a list's index, -1 for none
    Text,    // an edit box's text
};

// What OK asks of a box's text, read through StrToD (letters count as 0).
enum class TFieldRule : std::uint8_t {
    None,
    Positive,     // greater than the tolerance 1e-10, so the double 1e-10 itself passes
    NotNegative,  // 0 or more
};

// How a field's value enters the construction's settings (ReadSettings).
enum class TFieldUse : std::uint8_t {
    None,      // not the construction's: the window's position
    MarkKind,  // a list's index + 1: mark kind 0 for none
    TextType,  // a list's index: the host's current text type (0) for none
    Number,    // the box's text through StrToD
    Text,      // the box's text as typed
};

struct TField {
    const char* name = "";                  // the control's name ("Edit1"), also hdim's --set name
    const char* readable = nullptr;         // hdim's readable --set name ("scale"); nullptr for none
    TControlId control = TControlId::None;  // None: no control of the dialog
    TFieldKind kind = TFieldKind::Number;
    int TForm1::*number = nullptr;     // Number: the value
    TComboBox TForm1::*list = nullptr; // List: the list
    int TForm1::*kept = nullptr;       // List: the index the settings keep when not the one shown (cb3)
    void (TForm1::*picked)() = nullptr;  // List: the event of the user picking an entry
    TEdit TForm1::*edit = nullptr;     // Text: the box
    TLabel TForm1::*label = nullptr;   // the label that names it in the dialog
    std::u16string_view caption = {};  // that label's caption, which messages name it by
    std::u16string_view initial = {};  // the default, as its settings line holds it
    int line = 0;                      // its line in the settings file, 1 to 11
    int limit = 0;                     // Text: the most UTF-16 code units typed; List: the entries
    TFieldRule rule = TFieldRule::None;
    Overflow overflow = Overflow::None;  // the part of the dimension its value can make overflow
    TFieldUse use = TFieldUse::None;
    int DimensionSettings::*index = nullptr;            // MarkKind, TextType
    double DimensionSettings::*value = nullptr;         // Number
    std::u16string DimensionSettings::*text = nullptr;  // Text
    const char* help = "";  // what it is, for hdim's --help
};

// In the order of the settings file's lines; OK tests the rules in this order.
inline constexpr TField kFields[] = {
    {.name = "Left", .number = &TForm1::Left, .initial = u"50", .line = 1, .help = "the window's left edge"},
    {.name = "Top", .number = &TForm1::Top, .initial = u"50", .line = 2, .help = "the window's top edge"},
    {.name = "ComboBox1", .readable = "start-mark", .control = TControlId::ComboBox1, .kind = TFieldKind::List,
     .list = &TForm1::ComboBox1, .label = &TForm1::Label6, .caption = u"始点", .initial = u"0", .line = 3,
     .limit = static_cast<int>(std::size(kMarkEntries)), .use = TFieldUse::MarkKind,
     .index = &DimensionSettings::k1, .help = "end mark at the start point"},
    {.name = "ComboBox2", .readable = "end-mark", .control = TControlId::ComboBox2, .kind = TFieldKind::List,
     .list = &TForm1::ComboBox2, .label = &TForm1::Label7, .caption = u"終点", .initial = u"0", .line = 4,
     .limit = static_cast<int>(std::size(kMarkEntries)), .use = TFieldUse::MarkKind,
     .index = &DimensionSettings::k2, .help = "end mark at the end point"},
    {.name = "ComboBox3", .readable = "text-type", .control = TControlId::ComboBox3, .kind = TFieldKind::List,
     .list = &TForm1::ComboBox3, .kept = &TForm1::cb3, .picked = &TForm1::ComboBox3Select,
     .label = &TForm1::Label2, .caption = u"寸法値の文字種", .initial = u"0", .line = 5, .limit = 11,
     .use = TFieldUse::TextType, .index = &DimensionSettings::t,
     .help = "text type (0: the host's current one)"},
    {.name = "Edit1", .readable = "scale", .control = TControlId::Edit1, .kind = TFieldKind::Text,
     .edit = &TForm1::Edit1, .label = &TForm1::Label1, .caption = u"端点倍率", .initial = u"1", .line = 6,
     .limit = 16, .rule = TFieldRule::Positive, .overflow = Overflow::Scale, .use = TFieldUse::Number,
     .value = &DimensionSettings::bai, .help = "end mark scale"},
    {.name = "Edit2", .readable = "prefix", .control = TControlId::Edit2, .kind = TFieldKind::Text,
     .edit = &TForm1::Edit2, .label = &TForm1::Label11, .caption = u"接頭文字", .line = 7, .limit = 32,
     .use = TFieldUse::Text, .text = &DimensionSettings::prefix, .help = "text put before the measured value"},
    {.name = "Edit3", .readable = "suffix", .control = TControlId::Edit3, .kind = TFieldKind::Text,
     .edit = &TForm1::Edit3, .label = &TForm1::Label12, .caption = u"接尾文字", .line = 8, .limit = 32,
     .use = TFieldUse::Text, .text = &DimensionSettings::suffix, .help = "text put after the measured value"},
    {.name = "Edit4", .readable = "text-distance", .control = TControlId::Edit4, .kind = TFieldKind::Text,
     .edit = &TForm1::Edit4, .label = &TForm1::Label3, .caption = u"寸法値と水平線との距離", .initial = u"0.5",
     .line = 9, .limit = 16, .overflow = Overflow::Text, .use = TFieldUse::Number, .value = &DimensionSettings::a,
     .help = "the value's distance from the dimension line, paper mm"},
    {.name = "Edit5", .readable = "gap", .control = TControlId::Edit5, .kind = TFieldKind::Text,
     .edit = &TForm1::Edit5, .label = &TForm1::Label5, .caption = u"計測点と寸法補助線の距離", .initial = u"2",
     .line = 10, .limit = 16, .rule = TFieldRule::NotNegative, .overflow = Overflow::Gap,
     .use = TFieldUse::Number, .value = &DimensionSettings::g,
     .help = "gap at a measured point, paper mm"},
    {.name = "Edit6", .readable = "overshoot", .control = TControlId::Edit6, .kind = TFieldKind::Text,
     .edit = &TForm1::Edit6, .label = &TForm1::Label9, .caption = u"寸法補助線のはみ出し距離", .initial = u"2",
     .line = 11, .limit = 16, .rule = TFieldRule::NotNegative, .overflow = Overflow::Over,
     .use = TFieldUse::Number, .value = &DimensionSettings::o,
     .help = "overshoot of an extension line, paper mm"},
};

// The settings file holds one line per field.
inline constexpr std::size_t kSettingsLines = std::size(kFields);

// The row of no field: no control, no member.
inline constexpr TField kNoField{};

// The row of a control; kNoField for one that is no field (a button, None).
constexpr const TField& FieldOf(TControlId control) {
    for (const TField& f : kFields) {
        if (f.control == control && control != TControlId::None) return f;
    }
    return kNoField;
}

// The control's row by its name or its readable name; nullptr for none.
const TField* FindField(std::u16string_view name);

// Puts a value as its settings line holds it into the form: a number or a list index through
// StrToI (an index outside the list selects nothing), a box's text unchanged.
void SetFieldValue(TForm1& form, const TField& field, std::u16string_view value);
// The field's value as its settings line holds it.
std::u16string FieldValue(const TForm1& form, const TField& field);

// Whether the field's value passes OK's rule for it.
bool PassesRule(const TForm1& form, const TField& field);

// What LabelM says when OK refuses the field's value: the box and its rule
// (「端点倍率には 0 より大きい数を入力してください」), or the box whose value is too large to draw.
std::u16string RefusalMessage(const TField& field);
std::u16string OverflowMessage(const TField& field);

// The rule in a few English words for hdim ("a number of 0 or more"); "" for none.
const char* RuleWords(TFieldRule rule);

}  // namespace Unit1
