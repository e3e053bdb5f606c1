// The painter: turns the entities of models into the primitives of a canvas, one function per
// entity kind.
#pragma once

#include <span>

#include "gaibu/JwwGaibu.h"
#include "preview/BoundsCanvas.h"
#include "preview/Canvas.h"
#include "preview/Preview.h"
#include "preview/SvgCanvas.h"

namespace Preview {

// C is the canvas's type: a final one (BoundsCanvas, SvgCanvas) has its calls made directly, any
// other Canvas through its virtual functions (Painter<Canvas>).
template <class C>
class Painter {
public:
    explicit Painter(C& canvas) : canvas_(canvas) {}

    // Every layer in order, each entity in the order of the model's entity list.
    void Draw(std::span<const Layer> layers);
    void Draw(const Layer& layer);

    // One entity, in its layer's colours and scales (those of the last layer drawn; by default
    // its own colours at scale 1).
    void Draw(const JwwGaibu::TJwwEntLine& e);
    void Draw(const JwwGaibu::TJwwEntCircle& e);
    void Draw(const JwwGaibu::TJwwEntArc& e);
    void Draw(const JwwGaibu::TJwwEntText& e);
    void Draw(const JwwGaibu::TJwwEntPnt& e);
    void Draw(const JwwGaibu::TJwwEntMark& e);
    void Draw(const JwwGaibu::TJwwEntDim& e);
    void Draw(const JwwGaibu::TJwwEntBlk& e);
    void Draw(const JwwGaibu::TJwwEntSld2& e);
    void Draw(const JwwGaibu::TJwwEntSld3& e);
    void Draw(const JwwGaibu::TJwwEntSld4& e);
    void Draw(const JwwGaibu::TJwwEntSldC& e);  // the kinds "sc" and "se"
    void Draw(const JwwGaibu::TJwwEntSldD& e);  // the kinds "so" and "sg"

private:
    void DrawEntity(const JwwGaibu::TJGdata& jg, const JwwGaibu::TJwwEntNo& en);
    void DrawIndicatedPoints(const JwwGaibu::TJGdata& jg);
    void FullEllipse(const Ellipse& e, bool back = false);
    Stroke Pen(const JwwGaibu::TJwwEntAttr& att) const;
    Stroke SolidPen(const JwwGaibu::TJwwEntAttr& att, int color) const;
    Stroke Colour(int col) const;
    double GroupScale(int lgrp) const;

    C& canvas_;
    const JwwGaibu::TJGdata* scales_ = nullptr;  // whose layer-group scales apply; nullptr: scale 1
    bool grey_ = false;
};

extern template class Painter<Canvas>;
extern template class Painter<BoundsCanvas>;
extern template class Painter<SvgCanvas>;

}  // namespace Preview
