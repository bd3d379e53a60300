/*
 * Turns pointer input and drawing commands into strokes on the right CDrawing. A view calls Press,
 * Move and Release with the drawing under the pointer; Press copies the current tool, colour and
 * width into a new stroke, Move extends it and Release finishes it. Undo and clear instead find
 * their drawing through CurrentDrawing, which asks the surface chooser on each call. Changed is
 * emitted after the state is updated, so listeners can read the new values directly.
 */
#include "views/DrawingSession.h"

#include "platform/commands/CmdUI.h"
#include "platform/commands/CommandIds.h"

#include <algorithm>
#include <array>

namespace {
// Red, blue, green, yellow, black and white: each stands out on paper or on the desk.
constexpr std::array<QRgb, CDrawingSession::kColourCount> kColours = {0xffe02020u, 0xff1f5fe0u, 0xff18a030u,
                                                                     0xffffd400u, 0xff101010u, 0xffffffffu};
// Raising kWidthCount without adding a value here still compiles and leaves a width of 0 at the
// end; kColours behaves the same way.
constexpr std::array<qreal, CDrawingSession::kWidthCount> kWidths = {2.0, 4.0, 8.0};
} // namespace

CDrawingSession::CDrawingSession() { RegisterCommands(); }

// Indices out of range go to the nearest end: -1 gives the first colour and 9 the sixth.
QColor CDrawingSession::Colour(int index) {
    return QColor::fromRgba(kColours[std::size_t(std::clamp(index, 0, kColourCount - 1))]);
}

qreal CDrawingSession::Width(int index) { return kWidths[std::size_t(std::clamp(index, 0, kWidthCount - 1))]; }

void CDrawingSession::SetOn(bool draw) {
    if (on == draw)
        return;
    // Has to come before `on` goes false: Move and Release do nothing while drawing is off, so an
    // open stroke would stay active. FinishStrokes may emit Changed itself, so listeners can hear
    // it twice.
    if (!draw)
        FinishStrokes();
    on = draw;
    emit Changed();
}

// Affects the next stroke only, as a stroke carries its own kind from the press on. Unlike the
// tool command, this does not switch drawing on.
void CDrawingSession::SetKind(StrokeKind chosen) {
    kind = chosen;
    emit Changed();
}

void CDrawingSession::SetColour(int index) {
    colour = std::clamp(index, 0, kColourCount - 1);
    emit Changed();
}

void CDrawingSession::SetWidth(int index) {
    width = std::clamp(index, 0, kWidthCount - 1);
    emit Changed();
}

// No copy of the setting is held here: it goes out through the store hook and InPhotographs() asks
// the read hook each time.
void CDrawingSession::SetInPhotographs(bool include) {
    if (storeInPhotographs)
        storeInPhotographs(include);
    emit Changed();
}

// Asking for a picture not seen before adds an empty drawing to the map, even from a menu update.
// The pointer stays good when more pictures are added, because std::map does not move its
// elements.
CDrawing* CDrawingSession::CurrentDrawing() {
    if (!chooseSurface)
        return nullptr;
    const Surface surface = chooseSurface();
    if (surface.live)
        return &live;
    if (surface.picture.isEmpty())
        return nullptr;
    return &PictureDrawing(surface.picture);
}

// A stroke still being drawn counts too, while the empty drawings made by mere lookups do not.
bool CDrawingSession::HasStrokes() const {
    if (!live.IsEmpty())
        return true;
    return std::any_of(pictures.begin(), pictures.end(), [](const auto& entry) { return !entry.second.IsEmpty(); });
}

DrawingStroke CDrawingSession::NewStroke(QPointF at, const QTransform& toFrame, QSize frameSize) const {
    DrawingStroke stroke;
    stroke.kind = kind;
    stroke.colour = Colour(colour);
    stroke.width = Width(width);
    stroke.points = {at};
    stroke.toFrame = toFrame;
    stroke.frameSize = frameSize;
    return stroke;
}

bool CDrawingSession::Press(CDrawing& drawing, QPointF at, const QTransform& toFrame, QSize frameSize) {
    if (!on)
        return false;
    drawing.Finish(); // a stroke whose release never came
    // Made before the prompt opens, so a text keeps the position and the frame mapping of the
    // press itself.
    DrawingStroke stroke = NewStroke(at, toFrame, frameSize);
    if (kind == StrokeKind::Text) {
        // The prompt is modal: the button's release goes to it, so the text is placed now.
        stroke.text = askText ? askText() : QString();
        // An empty text is not added, yet the press still returns true below, so the view's own
        // tool does not act on it.
        if (!stroke.text.isEmpty())
            drawing.Add(std::move(stroke));
    } else {
        drawing.Begin(std::move(stroke));
    }
    emit Changed();
    return true;
}

bool CDrawingSession::Move(CDrawing& drawing, QPointF at) {
    if (!on)
        return false;
    if (drawing.Active()) {
        drawing.Extend(at);
        emit Changed();
    }
    // True even without an active stroke, for example after a text was placed: while drawing is
    // on, the view's tool must not take the pointer.
    return true;
}

bool CDrawingSession::Release(CDrawing& drawing, QPointF at) {
    if (!on)
        return false;
    if (drawing.Active()) {
        // The release point belongs to the stroke. A shape pressed at (10, 10) and released at
        // (60, 40) with no move between gets its second corner here; with one point, Finish would
        // drop it.
        drawing.Extend(at);
        drawing.Finish();
        emit Changed();
    }
    return true;
}

void CDrawingSession::FinishStrokes() {
    bool finished = false;
    const auto finish = [&finished](CDrawing& drawing) {
        // Checked here although Finish checks too, to learn whether Changed is due; it is then
        // emitted once after the loop, not once per drawing.
        if (drawing.Active()) {
            drawing.Finish();
            finished = true;
        }
    };
    finish(live);
    for (auto& entry : pictures)
        finish(entry.second);
    if (finished)
        emit Changed();
}

void CDrawingSession::RegisterCommands() {
    using namespace CommandId;
    commands.OnCommand(DrawOnPicture, [this] { SetOn(!on); });
    commands.OnUpdate(DrawOnPicture, [this](CCmdUI& ui) { ui.SetCheck(on); });
    // Choosing a tool, a colour or a width means drawing with it.
    commands.OnCommandRange(DrawToolFirst, DrawToolLast, [this](int id) {
        // The offset in the command range is the StrokeKind value, so the tool commands and the
        // enum must keep the same order. The fields are set directly so that Changed is emitted
        // once, with both in place.
        kind = StrokeKind(id - DrawToolFirst);
        on = true;
        emit Changed();
    });
    commands.OnUpdateRange(DrawToolFirst, DrawToolLast,
                           [this](CCmdUI& ui) { ui.SetCheck(on && int(kind) == ui.Id() - DrawToolFirst); });
    commands.OnCommandRange(DrawColourFirst, DrawColourLast, [this](int id) {
        // Set before SetColour, which emits Changed: listeners then see drawing on and the new
        // colour together.
        on = true;
        SetColour(id - DrawColourFirst);
    });
    commands.OnUpdateRange(DrawColourFirst, DrawColourLast,
                           [this](CCmdUI& ui) { ui.SetCheck(colour == ui.Id() - DrawColourFirst); });
    commands.OnCommandRange(DrawWidthFirst, DrawWidthLast, [this](int id) {
        on = true;
        SetWidth(id - DrawWidthFirst);
    });
    commands.OnUpdateRange(DrawWidthFirst, DrawWidthLast,
                           [this](CCmdUI& ui) { ui.SetCheck(width == ui.Id() - DrawWidthFirst); });
    commands.OnCommand(DrawUndoStroke, [this] {
        if (CDrawing* drawing = CurrentDrawing()) {
            // Makes a stroke still being drawn the last finished one, so that the undo takes back
            // that stroke and not an older one.
            drawing->Finish();
            if (drawing->Undo())
                emit Changed();
        }
    });
    commands.OnUpdate(DrawUndoStroke, [this](CCmdUI& ui) {
        const CDrawing* drawing = CurrentDrawing();
        // An active stroke enables the command even with an empty history, since the handler
        // finishes it first.
        ui.Enable(drawing && (drawing->CanUndo() || drawing->Active()));
    });
    commands.OnCommand(DrawClear, [this] {
        if (CDrawing* drawing = CurrentDrawing()) {
            // No Finish here, unlike in undo: a stroke still being drawn is discarded, and undoing
            // the clear brings back only the finished ones.
            drawing->Clear();
            emit Changed();
        }
    });
    commands.OnUpdate(DrawClear, [this](CCmdUI& ui) {
        const CDrawing* drawing = CurrentDrawing();
        ui.Enable(drawing && !drawing->IsEmpty());
    });
    commands.OnCommand(DrawInPhotographs, [this] { SetInPhotographs(!InPhotographs()); });
    commands.OnUpdate(DrawInPhotographs, [this](CCmdUI& ui) { ui.SetCheck(InPhotographs()); });
}
