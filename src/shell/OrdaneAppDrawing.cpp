// Drawing on the pictures: the session the views draw into, its tool bar on the frame, its
// setting in the configuration, and the question before a restart would lose a drawing.
#include "shell/OrdaneApp.h"

#include "base/MessageBoxTypes.h"
#include "document/doc/OrdaneDoc.h"
#include "platform/commands/CommandBinder.h"
#include "shell/MainFrame.h"
#include "views/DrawingSession.h"
#include "views/DrawingToolBar.h"
#include "views/OrdaneView.h"

namespace {
const QString kPhotoSection = QStringLiteral("TAKE_PHOTOS_SET");
// 1: photographs and prints carry the drawing; missing or 0: they show the page alone.
const QString kInPhotographsKey = QStringLiteral("drawingInPhotos");
constexpr int kStringDrawingLostAtRestart = 63083;
} // namespace

void COrdaneApp::SetUpDrawing() {
    drawing = std::make_unique<CDrawingSession>();
    drawing->SetInPhotographsSetting([this] { return config.GetInt(kPhotoSection, kInPhotographsKey) != 0; },
                                     [this](bool include) { config.SetInt(kPhotoSection, kInPhotographsKey, include ? 1 : 0); });
    // The live picture's drawing in live mode, the shown picture's in picture mode.
    drawing->SetSurfaceChooser([this] {
        CDrawingSession::Surface surface;
        if (mainFrame && mainFrame->CentreMode() == IMainFrame::kLiveMode) {
            surface.live = true;
            return surface;
        }
        const COrdaneDoc* doc = ownDocument.get();
        if (doc && document == doc && doc->currentPicture && doc->currentPicture->IsValid())
            surface.picture = doc->PathName();
        return surface;
    });
    drawing->SetTextPrompt([this] {
        return CDrawingToolBar::AskText(mainFrame.get(), [this](int id) { return LoadString(id); });
    });
}

void COrdaneApp::AttachDrawing(CMainFrame& frame) {
    drawingToolBar = new CDrawingToolBar(*drawing, [this](int id) { return LoadString(id); }, &frame);
    frame.addToolBar(Qt::RightToolBarArea, drawingToolBar);
    drawingToolBar->setVisible(drawing->IsOn());
    binder->BindToolBar(drawingToolBar);
    if (COrdaneView* view = frame.PictureView())
        view->SetDrawing(drawing.get());
}

bool COrdaneApp::RestartMayLoseDrawing() {
    drawing->FinishStrokes();
    if (!drawing->HasStrokes())
        return true;
    return DoMessageBox(LoadString(kStringDrawingLostAtRestart), MessageBox::YesNo | MessageBox::IconExclamation) ==
           MessageBox::IdYes;
}
