#pragma once

#include "platform/commands/CommandTarget.h"
#include "views/Drawing.h"

#include <QColor>
#include <QObject>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QTransform>

#include <functional>
#include <map>

// Drawing on the pictures for the whole run: whether drawing is on, the tool, colour and
// width, the drawing on the live picture (kept in the live pane's own pixels, so it stays put
// on the screen while the camera's picture moves under it) and one drawing per shown picture
// (in the picture's pixels, so it follows zoom and scrolling), and the commands. The views
// hand it their pointer; it keeps no widget.
class CDrawingSession : public QObject {
    Q_OBJECT
public:
    static constexpr int kColourCount = 6;
    static constexpr int kWidthCount = 3;
    // Which drawing the commands and the pointer work on.
    struct Surface {
        bool live = false;
        QString picture; // the shown picture's path; empty with live or without a picture
    };
    // Which surface shows now; null: none.
    using SurfaceChooser = std::function<Surface()>;

    CDrawingSession();

    static QColor Colour(int index);
    static qreal Width(int index);

    bool IsOn() const { return on; }
    void SetOn(bool draw);
    StrokeKind Kind() const { return kind; }
    void SetKind(StrokeKind chosen);
    int ColourIndex() const { return colour; }
    void SetColour(int index);
    int WidthIndex() const { return width; }
    void SetWidth(int index);
    // Whether photographs and prints carry the drawing; the setting is read and kept through
    // the hooks (off without them).
    bool InPhotographs() const { return readInPhotographs ? readInPhotographs() : false; }
    void SetInPhotographs(bool include);
    void SetInPhotographsSetting(std::function<bool()> read, std::function<void(bool)> store) {
        readInPhotographs = std::move(read);
        storeInPhotographs = std::move(store);
    }

    CDrawing& LiveDrawing() { return live; }
    // The drawing of a shown picture, made empty the first time it is asked for.
    CDrawing& PictureDrawing(const QString& path) { return pictures[path]; }
    void SetSurfaceChooser(SurfaceChooser chooser) { chooseSurface = std::move(chooser); }
    // The drawing of the surface that shows; null when none does.
    CDrawing* CurrentDrawing();
    // True when any drawing has a stroke (what a restart would lose).
    bool HasStrokes() const;

    // The pointer on a surface, in that surface's coordinates; `toFrame` and `frameSize` are
    // the surface's mapping onto the frame under it at that moment. False when drawing is off
    // (the view's own tool goes on).
    bool Press(CDrawing& drawing, QPointF at, const QTransform& toFrame, QSize frameSize);
    bool Move(CDrawing& drawing, QPointF at);
    bool Release(CDrawing& drawing, QPointF at);
    // Ends a stroke left unfinished (the pointer was taken away mid-stroke).
    void FinishStrokes();
    // What the text tool writes; empty or a cancelled prompt places nothing.
    void SetTextPrompt(std::function<QString()> prompt) { askText = std::move(prompt); }

    const CCommandTarget* CommandTarget() const { return &commands; }
    bool Execute(int commandId) const { return commands.Execute(commandId); }

signals:
    // A drawing or a setting changed: the views repaint, the tool bar follows.
    void Changed();

private:
    void RegisterCommands();
    DrawingStroke NewStroke(QPointF at, const QTransform& toFrame, QSize frameSize) const;

    CCommandTarget commands;
    bool on = false;
    StrokeKind kind = StrokeKind::Pen;
    int colour = 0;
    int width = 1;
    CDrawing live;
    std::map<QString, CDrawing> pictures;
    SurfaceChooser chooseSurface;
    std::function<QString()> askText;
    std::function<bool()> readInPhotographs;
    std::function<void(bool)> storeInPhotographs;
};
