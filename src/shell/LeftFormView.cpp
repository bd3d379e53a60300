/*
 * Builds the panel from its dialog template, then replaces the template's push buttons with
 * skinned ones in the same layout places, each click passing its command to the callback. From
 * then on the event filter watches the new buttons and has Shape give them a fresh rounded region
 * when their size changes. The background picture is loaded at the first paint and stretched over
 * the panel.
 */
#include "shell/LeftFormView.h"

#include "platform/resources/DialogTemplate.h"
#include "views/SkinPaths.h"
#include "views/SkinButton.h"

#include <QEvent>
#include <QLayout>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace {
const QColor kNormalColour(151, 244, 219);
const QColor kPressedColour(211, 247, 254);
const QColor kHoverColour(211, 247, 254);
constexpr int kBorderStyle = 0; // the caption stays put while pressed
constexpr const char* kShapedSize = "tesselShapedSize";
} // namespace

CLeftFormView::CLeftFormView(const CResourceModule& module, SkinFiles skinFiles, std::function<void(int)> raise,
                             QWidget* parent)
    : QWidget(parent), skins(std::move(skinFiles)), raiseCommand(std::move(raise)) {
    setObjectName(QStringLiteral("controlPanel"));
    // The background picture covers the whole panel at every paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    CDialogTemplate::Build(module, kTemplate, this);
    // The panel is as large as its splitter row, however small: it never scrolls.
    setMinimumSize(1, 1);
    SkinButtons();
}

// Each division rounds down by itself: a height of 30 gives 7 + 15 = 22.
int CLeftFormView::CornerSize(int height) { return height / 4 + height / 2; }

QRegion CLeftFormView::RoundButtonRegion(const QRect& rect) {
    // Row by row, so the shape spans the whole rectangle: its bounding box is the button.
    const double radius = std::min(CornerSize(rect.height()), rect.width()) / 2.0;
    QRegion region;
    for (int y = 0; y < rect.height(); ++y) {
        // Measured at the middle of the pixel row. For a 40 by 40 button the radius is 15; row 0
        // lies 0.5 from the edge, so its inset is 15 - sqrt(225 - 210.25), about 11.2, and the row
        // is 40 - 22 = 18 pixels wide. Row 15 lies 15.5 from the edge and keeps the full width.
        const double centre = y + 0.5;
        const double fromEdge = std::min(centre, rect.height() - centre);
        double inset = 0;
        if (fromEdge < radius) {
            const double dy = radius - fromEdge;
            inset = radius - std::sqrt(radius * radius - dy * dy);
        }
        // The cap leaves at least one pixel in each row of a narrow button, so no row drops out of
        // the region.
        const int skip = std::min(int(inset), (rect.width() - 1) / 2);
        region += QRect(rect.left() + skip, rect.top() + y, rect.width() - 2 * skip, 1);
    }
    return region;
}

CSkinButton* CLeftFormView::Button(int id) const {
    for (CSkinButton* button : buttons) {
        if (ControlIdOf(button) == id)
            return button;
    }
    return nullptr;
}

void CLeftFormView::SkinButtons() {
    for (int id : kButtonIds) {
        auto* old = FindControl<QPushButton>(this, id);
        if (!old)
            continue;
        auto* button = new CSkinButton(old->parentWidget());
        button->setObjectName(old->objectName());
        button->setText(old->text());
        button->setToolTip(old->toolTip());
        button->setSizePolicy(old->sizePolicy());
        button->setMinimumSize(old->minimumSize());
        button->setMaximumSize(old->maximumSize());
        if (!skins.buttonNormal.isEmpty())
            button->SetSkinImages(skins.buttonNormal, skins.buttonPressed, skins.buttonHover, skins.buttonDisabled);
        // The button takes the old one's place in the template; its shape follows its size.
        for (QLayout* layout : findChildren<QLayout*>()) {
            if (layout->indexOf(old) >= 0) {
                // replaceWidget hands back the old layout item, which the layout no longer owns;
                // the old button itself lives on until it is deleted below.
                delete layout->replaceWidget(old, button, Qt::FindDirectChildrenOnly);
                break;
            }
        }
        // Stands in until the layout assigns a rectangle, and gives Shape something to work from.
        button->setGeometry(old->geometry());
        Shape(button);
        delete old;
        button->installEventFilter(this);
        connect(button, &QAbstractButton::clicked, this, [this, id] {
            if (raiseCommand)
                raiseCommand(id);
        });
        buttons.append(button);
    }
}

void CLeftFormView::Shape(CSkinButton* button) const {
    const QRect rect = button->geometry();
    // Recorded even for an empty rectangle and before Create, so the event filter shapes again
    // only when the size really differs from this one.
    button->setProperty(kShapedSize, rect.size());
    if (rect.isEmpty())
        return; // not laid out yet
    button->Create(button->text(), rect.x(), rect.y(), RoundButtonRegion(rect), ControlIdOf(button), kBorderStyle,
                   kNormalColour, kPressedColour, kHoverColour, palette().color(QPalette::Button));
}

bool CLeftFormView::eventFilter(QObject* watched, QEvent* event) {
    // The template's layout gives the buttons their rectangles; the shape follows each new one.
    if (event->type() == QEvent::Resize) {
        auto* button = qobject_cast<CSkinButton*>(watched);
        if (button && buttons.contains(button) && button->property(kShapedSize).toSize() != button->size())
            Shape(button);
    }
    return QWidget::eventFilter(watched, event);
}

void CLeftFormView::paintEvent(QPaintEvent*) {
    if (!backgroundLoaded) {
        if (!skins.background.isEmpty())
            LoadBitmapFile(background, skins.background);
        // Set even when loading fails, so a missing file is not tried again at each paint; the
        // plain window colour is used while the image is null.
        backgroundLoaded = true;
    }
    QPainter painter(this);
    if (background.isNull())
        painter.fillRect(rect(), palette().color(QPalette::Window));
    else
        painter.drawImage(rect(), background);
}
