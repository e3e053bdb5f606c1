// The horizontal dimension: its geometry from the indicated points and the dialog's values,
// and the commands that draw it.
#pragma once

#include <string>
#include <string_view>

#include "gaibu/JwwGaibu.h"

namespace Unit1 {

// The dialog's values as the construction reads them.
struct DimensionSettings {
    int k1 = 1;             // mark kind at the start point (list index + 1)
    int k2 = 1;             // mark kind at the end point
    double bai = 1.0;       // end mark scale
    int t = 0;              // text type: 0 the host's current one, 1..10 No1..No10
    std::u16string prefix;  // put before the measured value
    std::u16string suffix;  // put after it
    double a = 0.5;         // distance of the text from the dimension line, paper mm
    double g = 2.0;         // gap between a measured point and its extension line, paper mm
    double o = 2.0;         // overshoot of an extension line beyond the dimension line, paper mm
};

struct PlanPoint {
    double x = 0.0;
    double y = 0.0;
};

// Every argument of the construction's commands, in the order they are queued.
struct DimensionPlan {
    int lgrp = 0, lay = 0, col = 0, ltp = 0, wid = 0;  // the host's current attributes
    std::u16string font;
    PlanPoint s1, e1;  // extension line at P1
    PlanPoint s2, e2;  // extension line at P2
    int mjs = 0;       // text type of the value, with its width, height, spacing and colour
    double mw = 0.0, mh = 0.0, md = 0.0;
    int mc = 0;
    PlanPoint d1, d2;     // ends of the dimension line
    PlanPoint tp;         // start point of the text
    PlanPoint td;         // direction of the text
    double value = 0.0;   // the measured length rounded to thousandths
    std::u16string text;  // prefix, value, suffix
    double bai = 0.0;
    double ang1 = 0.0, ang2 = 0.0;  // marks at d1 and d2, pointing outwards
    int k1 = 0, k2 = 0;
    int curMjs = 0;  // the host's text type, restored at the end
    double curW = 0.0, curH = 0.0, curD = 0.0;
    int curC = 0;
    bool finite = true;  // false when a value overflowed: then nothing is queued
};

class TForm1;

// Reads the dialog's fields into the construction's values, as each field's row says. An index
// of -1 (nothing selected) gives the mark kind 0 and, for the text type, the current one.
DimensionSettings ReadSettings(const TForm1& form);

// Computes the dimension from indicated points 1 to 3, the axis angle, the current layer
// group's scale and the text types of the model.
DimensionPlan PlanHorizontalDimension(const JwwGaibu::TJGdata& jg, const DimensionSettings& in);

// What keeps a dimension from being drawn within the range of doubles.
enum class Overflow {
    None,     // every number of the plan is finite
    Drawing,  // the host's points, scale or text type, whatever the dialog's values
    Scale,    // the end mark scale (Edit1)
    Text,     // the text's distance from the dimension line (Edit4)
    Gap,      // the gap at the measured points (Edit5)
    Over,     // the extension lines' overshoot (Edit6)
};

// Which input makes the plan overflow: the drawing when it does so with neutral values (scale 1,
// distances 0); else the first of the scale, the text distance, the gap and the overshoot that,
// put in in that order, makes it overflow.
Overflow FindOverflow(const JwwGaibu::TJGdata& jg, const DimensionSettings& in);

// Queues the plan's commands, attributes first and the host's text type last. A plan that is
// not finite queues nothing, so that no command ever carries an overflowed number.
template <class Writer>
void QueueHorizontalDimension(Writer& w, const DimensionPlan& p) {
    if (!p.finite) return;
    w.S_LGrp(p.lgrp);
    w.S_Lay(p.lay);
    w.S_Col(p.col, 0);
    w.S_PCol(p.col, 0);  // points and marks take the line colour
    w.S_Ltp(p.ltp, 0);
    w.S_Wid(p.wid);
    w.S_Font(p.font);
    w.S_Attr(4);
    w.S_Line(p.s1.x, p.s1.y, p.e1.x, p.e1.y);
    w.S_Attr(4);
    w.S_Line(p.s2.x, p.s2.y, p.e2.x, p.e2.y);
    w.S_Mjs(p.mjs, p.mw, p.mh, p.md, p.mc, 0);
    w.S_Dim(p.d1.x, p.d1.y, p.d2.x, p.d2.y, p.tp.x, p.tp.y, p.td.x, p.td.y, p.text);
    w.S_Attr(4);
    w.S_Mark(p.d1.x, p.d1.y, p.bai, p.ang1, p.k1);
    w.S_Attr(4);
    w.S_Mark(p.d2.x, p.d2.y, p.bai, p.ang2, p.k2);
    w.S_Mjs(p.curMjs, p.curW, p.curH, p.curD, p.curC, 0);
}

}  // namespace Unit1
