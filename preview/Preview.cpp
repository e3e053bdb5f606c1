/*
 * Turns models read from an exchange file into SVG text and can save the result. Every picture
 * goes through the layer-based RenderSvg, which measures the layers before writing them.
 * RunPicture reads the exchange file when constructed and keeps that selection; Render may later
 * read the same path again for the commands, so the object must exist before the commands replace
 * the file's contents.
 */
#include "preview/Preview.h"

#include <new>
#include <string_view>

#include "gaibu/Drawing.h"
#include "preview/BoundsCanvas.h"
#include "preview/Painter.h"
#include "preview/SvgCanvas.h"
#include "util/MyFunc.h"

namespace Preview {

// Two passes of the painter: the first finds the drawing's extent, the second writes the
// picture fitted to it.
std::string RenderSvg(std::span<const Layer> layers) {
    BoundsCanvas bounds;
    Painter(bounds).Draw(layers);
    std::size_t entities = 0;
    for (const Layer& layer : layers) {
        if (layer.model != nullptr) entities += JwwGaibu::UsedEntries(layer.model->EntNo, layer.model->EntN).size();
    }
    std::string out;
    // For example, 100 entities reserve 1024 + 8000 = 9024 bytes; a larger picture still fits, as
    // the string grows.
    out.reserve(1024 + entities * 80);  // what an entity of a mixed drawing takes, with room
    MyFunc::AdviseLargeBlock(out.data(), out.capacity());  // fewer page faults as it fills
    // The constructor already writes the header with the view box, so the bounds must be complete
    // by now.
    SvgCanvas svg(out, bounds.Bounds());
    Painter(svg).Draw(layers);
    // The canvas holds back the paths of its last style run; without this call they and the
    // closing tag would be missing.
    svg.Finish();
    return out;
}

std::string RenderSvg(const JwwGaibu::TJGdata& model) {
    const Layer layer{&model, false, false};
    return RenderSvg(std::span<const Layer>(&layer, 1));
}

bool SaveSvg(const std::u16string& path, std::string_view svg) {
    return JwwGaibu::SaveFileBytes(path, svg) == JwwGaibu::TSaveStatus::Ok;
}

RunPicture::RunPicture(const std::u16string& exchangeFile)
    : exchangeFile_(exchangeFile), selection_(std::make_unique<JwwGaibu::TJGdata>()) {
    selection_->OpenTempFile(exchangeFile_);
}

RunPicture::~RunPicture() = default;

JwwGaibu::TReadStatus RunPicture::SelectionStatus() const { return selection_->LastReadStatus(); }

std::string RunPicture::Svg(const JwwGaibu::TJGdata* commands) const {
    // Order matters: the commands come second to lie on top, and borrow the selection's scales.
    const Layer layers[] = {
        {selection_.get(), true, true},
        {commands, false, false, selection_.get()},
    };
    return RenderSvg(layers);
}

const char* RunPicture::Save(const std::u16string& svgPath, bool commandsWritten) const {
    std::string svg;
    // Returning before the save leaves an existing picture untouched.
    if (const char* why = Render(commandsWritten, svg)) return why;
    const JwwGaibu::TSaveStatus written = JwwGaibu::SaveFileBytes(svgPath, svg);
    return written == JwwGaibu::TSaveStatus::Ok ? nullptr : JwwGaibu::StatusText(written);
}

const char* RunPicture::Render(bool commandsWritten, std::string& svg) const {
    svg.clear();
    using JwwGaibu::TReadStatus;
    const char* const kNoMemory = JwwGaibu::StatusText(TReadStatus::OutOfMemory);
    const TReadStatus selection = selection_->LastReadStatus();
    if (selection == TReadStatus::OutOfMemory) return kNoMemory;
    if (selection != TReadStatus::Ok && selection != TReadStatus::NotFound) {  // missing: nothing was selected
        return "the exchange file could not be read";
    }
    try {
        JwwGaibu::TJGdata commands;
        if (commandsWritten) {
            commands.OpenTempFile(exchangeFile_);
            const TReadStatus read = commands.LastReadStatus();
            if (read == TReadStatus::OutOfMemory) return kNoMemory;
            // Unlike for the selection, NotFound is a failure here, since the caller said commands
            // were written.
            if (read != TReadStatus::Ok) return "the commands written could not be read back";
        }
        svg = Svg(commandsWritten ? &commands : nullptr);
        return nullptr;
    } catch (const std::bad_alloc&) {  // the picture is larger than memory allows
        svg.clear();
        return kNoMemory;
    }
}

}  // namespace Preview
