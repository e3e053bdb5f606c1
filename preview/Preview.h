// Preview: what the host will draw from an exchange file, as an SVG picture. A file read with
// OpenTempFile is a model of the entities the host draws, whether the host wrote it or a tool did.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "gaibu/JwwGaibu.h"

namespace Preview {

// One model in a picture; later layers lie on top of earlier ones.
struct Layer {
    const JwwGaibu::TJGdata* model = nullptr;  // nullptr: nothing
    bool grey = false;                         // every entity in grey instead of its own colour
    bool indicatedPoints = false;              // the indicated points, each with its number
    // The drawing whose layer-group scales size texts and marks; nullptr: the model's own. A
    // tool's commands carry no scales: the host draws them with those of its drawing.
    const JwwGaibu::TJGdata* scales = nullptr;
};

// The picture of the layers as UTF-8 SVG bytes: the drawing's y axis up, the view box fitted to
// everything drawn with a margin, the larger side of the drawing 1000 units long. The root
// element's data-velka-map="X0 Y1 S M" places the drawing's point (x, y) at
// (M + (x - X0) S, M + (Y1 - y) S) of the view box.
std::string RenderSvg(std::span<const Layer> layers);
// One model in its own colours.
std::string RenderSvg(const JwwGaibu::TJGdata& model);

// Replaces the file with the picture whole, or leaves it as it was; false when that failed.
bool SaveSvg(const std::u16string& path, std::string_view svg);

// The picture of a tool's run: the host's selection in grey with the indicated points, and the
// commands the tool wrote in their colours on top.
class RunPicture {
public:
    // Reads the exchange file as the host left it for the tool.
    explicit RunPicture(const std::u16string& exchangeFile);
    ~RunPicture();
    RunPicture(const RunPicture&) = delete;
    RunPicture& operator=(const RunPicture&) = delete;

    // Draws the selection and, when commandsWritten, the commands read back from the exchange
    // file, and replaces the picture's file with it: nullptr when that was done; otherwise why
    // not, in a few words, and the picture's file is as it was. A picture is drawn whole or not
    // at all: an exchange file that could not be read, either time, is a failure too.
    const char* Save(const std::u16string& svgPath, bool commandsWritten) const;
    // Draws the same picture into svg instead of a file (for a picture on standard output):
    // nullptr when it was drawn whole; otherwise why not, and svg is empty.
    const char* Render(bool commandsWritten, std::string& svg) const;

    // How reading the exchange file went (NotFound: nothing was selected).
    JwwGaibu::TReadStatus SelectionStatus() const;
    // The picture of the selection with the commands of a model on top (nullptr: none), which
    // are drawn with the selection's layer-group scales, as the host draws a tool's commands:
    // for commands read from a file of their own. Throws std::bad_alloc.
    std::string Svg(const JwwGaibu::TJGdata* commands) const;

private:
    std::u16string exchangeFile_;
    std::unique_ptr<JwwGaibu::TJGdata> selection_;
};

}  // namespace Preview
