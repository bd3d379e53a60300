#include "shell/StaticLink.h"

#include "platform/resources/DialogTemplate.h"
#include "platform/resources/ResourceModule.h"
#include "shell/OutsidePrograms.h"
#include "shell/ShellDialogs.h"

#include <QApplication>
#include <QLayout>
#include <QMouseEvent>

CStaticLink::CStaticLink(const QString& target, const CResourceModule* resourceModule,
                         QWidget* parent)
    : QLabel(parent), link(target), module(resourceModule), opener(&OpenWebPage) {
    setCursor(Qt::PointingHandCursor);
    // Clicks reach us rather than a text-interaction handler.
    setTextInteractionFlags(Qt::NoTextInteraction);
    ApplyLook();
}

// Takes over the label's place and look, then deletes it, so the caller must use the returned
// pointer from then on. A null label gives null.
CStaticLink* CStaticLink::Attach(QLabel* label, const CResourceModule* module) {
    if (!label)
        return nullptr;
    QWidget* parent = label->parentWidget();
    auto* linkLabel = new CStaticLink({}, module, parent);
    linkLabel->setObjectName(label->objectName());
    linkLabel->setAlignment(label->alignment());
    linkLabel->setWordWrap(label->wordWrap());
    linkLabel->setFont(label->font());
    linkLabel->setText(label->text());
    const QPixmap picture = label->pixmap();
    // Setting a pixmap on a QLabel clears its text, so this comes after setText.
    if (!picture.isNull())
        linkLabel->setPixmap(picture);
    // replaceWidget hands back the old layout item, which has to be deleted here; without a layout
    // the position is copied instead.
    if (parent && parent->layout()) {
        // The label may sit in a nested layout; replaceWidget searches them all.
        delete parent->layout()->replaceWidget(label, linkLabel, Qt::FindChildrenRecursively);
    } else {
        linkLabel->setGeometry(label->geometry());
    }
    delete label;
    // The constructor styled an empty label; the copied font and picture need the look worked out
    // again.
    linkLabel->ApplyLook();
    return linkLabel;
}

bool CStaticLink::ShowsText() const {
    return pixmap().isNull() && !movie();
}

void CStaticLink::ApplyLook() {
    if (!ShowsText()) {
        // A picture keeps the look the parent gives it.
        setPalette(QPalette());
        QFont plain = font();
        plain.setUnderline(false);
        setFont(plain);
        return;
    }
    QFont underlined = font();
    // setFont raises a FontChange that reaches changeEvent; the underline test there and here
    // keeps the two from calling each other endlessly.
    if (!underlined.underline()) {
        underlined.setUnderline(true);
        setFont(underlined);
    }
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, color);
    setPalette(colours);
}

void CStaticLink::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    // A picture set later must not be tinted; text set later must be.
    if (event->type() == QEvent::FontChange && ShowsText() && !font().underline())
        ApplyLook();
}

bool CStaticLink::Follow() {
    if (link.isEmpty()) {
        const int id = ControlIdOf(this);
        if (module && id > 0 && module->HasString(id))
            link = module->String(id);
        if (link.isEmpty())
            link = text();
        if (link.isEmpty())
            return false;
    }
    // The link comes from the configuration or the module: only a web page is opened, never
    // a local file or program (a .desktop file would run whatever it names).
    if (!OutsidePrograms::IsWebLocation(link) || !opener || !opener(link)) {
        QApplication::beep();
        return false;
    }
    color = QColor(kVisitedColor);
    ApplyLook();
    update();
    return true;
}

void CStaticLink::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        Follow();
        // The press counts as handled even when Follow fails, so it does not go on to the parent.
        event->accept();
        return;
    }
    QLabel::mousePressEvent(event);
}
