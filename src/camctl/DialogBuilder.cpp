/*
 * Turns a dialog template into live widgets. The font comes first, then each template entry
 * becomes a child widget, is placed in pixels and, if it has an id, enters the returned hash. The
 * dialog owns the widgets through Qt parenting, so the hash's pointers last only as long as those
 * children.
 */
#include "DialogBuilder.h"

#include "DialogUnits.h"
#include "PortList.h"

#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {

QWidget* CreateControl(QDialog& dialog, const PanelLayout::Control& control) {
    const QString caption = QString::fromLatin1(control.caption);
    switch (control.kind) {
    case PanelLayout::Kind::GroupBox:
        return new QGroupBox(caption, &dialog);
    case PanelLayout::Kind::Label: {
        auto* label = new QLabel(caption, &dialog);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return label;
    }
    case PanelLayout::Kind::PortList:
        return new CPortList(&dialog);
    case PanelLayout::Kind::PushButton:
        return new QPushButton(caption, &dialog);
    }
    return nullptr;
}

} // namespace

QHash<int, QWidget*> BuildDialog(QDialog& dialog, const PanelLayout::DialogTemplate& layout,
                                 const QFont& font) {
    // Children created below inherit this font, and the port list's size hint relies on it.
    dialog.setFont(font);
    dialog.setWindowTitle(QString::fromLatin1(layout.caption));
    const CDialogUnits units{QFontMetrics(font)};

    QHash<int, QWidget*> controls;
    for (const PanelLayout::Control& control : layout.controls) {
        QWidget* widget = CreateControl(dialog, control);
        QRect rect = units.ToPixels(control.dlu);
        // A drop-down list's height in the template is that of its open list; the closed
        // box is as tall as its font needs.
        if (control.kind == PanelLayout::Kind::PortList)
            rect.setHeight(widget->sizeHint().height());
        widget->setGeometry(rect);
        // Controls without an id are still created and placed; callers just cannot look them up. A
        // repeated id would replace the earlier entry.
        if (control.id != PanelLayout::kNoId)
            controls.insert(control.id, widget);
    }
    dialog.setFixedSize(units.ToPixels(layout.dlu));
    return controls;
}
