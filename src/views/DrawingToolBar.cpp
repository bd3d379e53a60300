/*
 * Builds the bar of drawing buttons, painting their icons in code, and keeps it in step with the
 * drawing session. The constructor makes one button per command number and files it in the actions
 * map; from then on each Changed signal from the session runs FollowSession, which asks the
 * session's update rules about every button in that map. The bar holds no drawing state of its
 * own, so a new button needs an update rule in the session to be enabled and checked correctly.
 * The text prompt is separate and uses neither the bar nor the session.
 */
#include "views/DrawingToolBar.h"

#include "platform/commands/CmdUI.h"
#include "platform/commands/CommandBinder.h"
#include "platform/commands/CommandIds.h"
#include "views/DrawingSession.h"

#include <QAction>
#include <QInputDialog>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace {

// A sample of what the tool draws, in the tool's own painting.
QIcon ToolIcon(StrokeKind kind) {
    // The coordinates in all the icon painters are written for a square of 24 pixels, so changing
    // kIconSide alone would leave the drawings small or cut off.
    QPixmap pixmap(CDrawingToolBar::kIconSide, CDrawingToolBar::kIconSide);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    DrawingStroke stroke;
    stroke.kind = kind;
    stroke.width = 2.0;
    stroke.colour = QColor(40, 40, 40);
    switch (kind) {
    case StrokeKind::Pen:
    case StrokeKind::Highlighter:
        // PaintStroke broadens the highlighter fourfold, so its sample is 8 pixels wide and half
        // transparent beside the pen's 2.
        stroke.colour = kind == StrokeKind::Pen ? QColor(200, 30, 30) : QColor(230, 190, 0);
        stroke.points = {{3, 17}, {7, 9}, {11, 15}, {15, 7}, {20, 12}};
        break;
    case StrokeKind::Line:
    case StrokeKind::Arrow:
        stroke.points = {{4, 20}, {20, 4}};
        break;
    case StrokeKind::Rectangle:
    case StrokeKind::Ellipse:
        stroke.points = {{3, 5}, {21, 19}};
        break;
    case StrokeKind::Text:
        stroke.text = QStringLiteral("A");
        stroke.width = 2.0; // a 20-pixel letter
        stroke.points = {{6, 0}};
        break;
    case StrokeKind::Eraser: {
        // A rubber block: what the eraser takes away cannot be shown by painting it.
        painter.setRenderHint(QPainter::Antialiasing, true);
        // The origin moves to the icon's centre before the turn, so the block rotates about its
        // own middle; the rectangles below are measured from there.
        painter.translate(12, 12);
        painter.rotate(-35);
        painter.setPen(QPen(QColor(60, 60, 60), 1.2));
        painter.setBrush(QColor(240, 120, 150));
        painter.drawRoundedRect(QRectF(-9, -5, 18, 10), 2, 2);
        painter.setBrush(QColor(80, 110, 200));
        painter.drawRoundedRect(QRectF(2, -5, 7, 10), 2, 2);
        return QIcon(pixmap);
    }
    }
    PaintStroke(painter, stroke);
    return QIcon(pixmap);
}

QIcon ColourIcon(const QColor& colour) {
    QPixmap pixmap(CDrawingToolBar::kIconSide, CDrawingToolBar::kIconSide);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The grey rim keeps the disc's edge visible when the colour is close to the bar's background.
    painter.setPen(QPen(QColor(90, 90, 90), 1.0));
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(4, 4, 16, 16));
    return QIcon(pixmap);
}

QIcon WidthIcon(qreal width) {
    QPixmap pixmap(CDrawingToolBar::kIconSide, CDrawingToolBar::kIconSide);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The round caps add half the width at each end: width 4 covers 3 to 21 across. Above width 10
    // the ends would be cut off by the icon's edge.
    painter.setPen(QPen(QColor(40, 40, 40), width, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(5, 12), QPointF(19, 12));
    return QIcon(pixmap);
}

QIcon UndoIcon() {
    QPixmap pixmap(CDrawingToolBar::kIconSide, CDrawingToolBar::kIconSide);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(QColor(40, 40, 40), 2.0, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arc angles in sixteenths of a degree, and a negative span runs clockwise. The arc
    // starts at the top, at (12, 6), where the middle of the arrow head's base sits.
    painter.drawArc(QRectF(5, 6, 14, 13), 90 * 16, -250 * 16);
    painter.setBrush(QColor(40, 40, 40));
    painter.drawPolygon(QPolygonF({QPointF(12, 2), QPointF(12, 10), QPointF(6, 6)}));
    return QIcon(pixmap);
}

QIcon ClearIcon() {
    QPixmap pixmap(CDrawingToolBar::kIconSide, CDrawingToolBar::kIconSide);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(QColor(190, 30, 30), 2.5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(6, 6), QPointF(18, 18));
    painter.drawLine(QPointF(18, 6), QPointF(6, 18));
    return QIcon(pixmap);
}

QIcon CameraIcon() {
    QPixmap pixmap(CDrawingToolBar::kIconSide, CDrawingToolBar::kIconSide);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(QColor(40, 40, 40), 1.5));
    painter.setBrush(QColor(120, 120, 120));
    painter.drawRoundedRect(QRectF(2, 7, 20, 13), 2, 2);
    painter.drawRect(QRectF(7, 4, 7, 4));
    painter.setBrush(Qt::white);
    painter.drawEllipse(QPointF(12, 13.5), 4, 4);
    // Drawn last so that the red stroke lies over the camera's lower right corner.
    painter.setPen(QPen(QColor(220, 30, 30), 2.0, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(14, 22), QPointF(22, 14));
    return QIcon(pixmap);
}

} // namespace

CDrawingToolBar::CDrawingToolBar(CDrawingSession& drawingSession, std::function<QString(int)> strings, QWidget* parent)
    : QToolBar(parent), session(drawingSession), loadString(std::move(strings)) {
    setObjectName(QStringLiteral("drawingToolBar"));
    // The constructor's parameter has been moved from by now, so the member is the one to call. It
    // may hold no function, and then the texts stay empty.
    setWindowTitle(loadString ? loadString(kStringTitle) : QString());
    setIconSize(QSize(kIconSide, kIconSide));
    // The offset from the first tool command is cast straight to StrokeKind, so the command
    // numbers must be consecutive and in the order of that enum. Colours and widths are likewise
    // looked up by their offset.
    for (int id = CommandId::DrawToolFirst; id <= CommandId::DrawToolLast; ++id)
        AddButton(id, ToolIcon(StrokeKind(id - CommandId::DrawToolFirst)));
    addSeparator();
    for (int id = CommandId::DrawColourFirst; id <= CommandId::DrawColourLast; ++id)
        AddButton(id, ColourIcon(CDrawingSession::Colour(id - CommandId::DrawColourFirst)));
    addSeparator();
    for (int id = CommandId::DrawWidthFirst; id <= CommandId::DrawWidthLast; ++id)
        AddButton(id, WidthIcon(CDrawingSession::Width(id - CommandId::DrawWidthFirst)));
    addSeparator();
    AddButton(CommandId::DrawUndoStroke, UndoIcon());
    AddButton(CommandId::DrawClear, ClearIcon());
    AddButton(CommandId::DrawInPhotographs, CameraIcon());
    connect(&session, &CDrawingSession::Changed, this, &CDrawingToolBar::FollowSession);
    // The signal reports later changes; this call sets the first state, and hides the bar if
    // drawing is off.
    FollowSession();
}

QAction* CDrawingToolBar::Action(int commandId) const {
    const auto found = actions.find(commandId);
    return found == actions.end() ? nullptr : found->second;
}

void CDrawingToolBar::AddButton(int commandId, const QIcon& icon) {
    // The command's string is "status bar text\ntool tip", as for every other button.
    const QString text = loadString ? loadString(commandId) : QString();
    // "Undo the last stroke\nUndo" gives the tip "Undo" and the status text "Undo the last
    // stroke". A string without a line break serves as both.
    const QString tip = text.section(u'\n', 1, 1);
    QAction* action = addAction(icon, tip.isEmpty() ? text : tip);
    action->setToolTip(tip.isEmpty() ? text : tip);
    action->setStatusTip(text.section(u'\n', 0, 0));
    // Undo and clear act once and have no state to show; the other buttons can stay pressed.
    action->setCheckable(commandId != CommandId::DrawUndoStroke && commandId != CommandId::DrawClear);
    // The command binder runs the command through the frame's routing, as for the main
    // toolbar's buttons; the session then says what is checked.
    CCommandBinder::SetCommandId(action, commandId);
    actions[commandId] = action;
}

void CDrawingToolBar::FollowSession() {
    for (const auto& [id, action] : actions) {
        // The update rule writes its answer into this object, which starts afresh for each button,
        // so nothing carries over from the one before.
        CCmdUI ui(id);
        session.CommandTarget()->RunUpdateRule(ui);
        action->setEnabled(ui.IsEnabled());
        // setChecked does not emit triggered, so following the session does not count as a click
        // on the button.
        if (action->isCheckable())
            action->setChecked(ui.IsChecked());
    }
    setVisible(session.IsOn());
}

QString CDrawingToolBar::AskText(QWidget* owner, const std::function<QString(int)>& loadString) {
    const auto text = [&loadString](int id) { return loadString ? loadString(id) : QString(); };
    QInputDialog dialog(owner);
    dialog.setWindowTitle(text(kStringTextCaption));
    dialog.setLabelText(text(kStringTextLabel));
    dialog.setInputMode(QInputDialog::TextInput);
    // Wide enough for its caption and a sentence.
    dialog.resize(std::max(dialog.sizeHint().width(), kTextPromptWidth), dialog.sizeHint().height());
    // Accepting an empty field and cancelling both return an empty string, so the caller cannot
    // tell them apart.
    return dialog.exec() == QDialog::Accepted ? dialog.textValue() : QString();
}
