#include "views/PictureToolBar.h"

#include "platform/resources/ImageStrip.h"
#include "platform/resources/ResourceModule.h"

#include <QAction>
#include <QIcon>
#include <QPixmap>

CPictureToolBar::CPictureToolBar(const CResourceModule& resourceModule, QWidget* parent)
    : QToolBar(parent), module(resourceModule) {
    setMovable(false);
}

bool CPictureToolBar::SetStateImages(int buttonWidth, int normalId, int hotId, int disabledId) {
    // Qt draws a hovered tool button with the icon's Active mode: the hot picture.
    const std::pair<int, QIcon::Mode> states[] = {
        {normalId, QIcon::Normal}, {hotId, QIcon::Active}, {disabledId, QIcon::Disabled}};
    QList<QAction*> buttons;
    for (QAction* action : actions()) {
        if (!action->isSeparator())
            buttons.append(action);
    }
    // Fresh icons, so pictures of an earlier call do not linger in a state set again.
    std::vector<QIcon> icons(size_t(buttons.size()));
    auto apply = [&] {
        for (qsizetype i = 0; i < buttons.size(); ++i)
            buttons[i]->setIcon(icons[size_t(i)]);
    };
    for (const auto& [id, mode] : states) {
        if (mode == QIcon::Disabled && id == 0)
            break;
        const std::vector<QImage> pictures = CutImageStrip(module.Bitmap(id), buttonWidth);
        if (pictures.empty()) {
            apply();
            return false;
        }
        setIconSize(QSize(buttonWidth, pictures.front().height()));
        for (size_t i = 0; i < icons.size() && i < pictures.size(); ++i)
            icons[i].addPixmap(QPixmap::fromImage(pictures[i]), mode);
    }
    apply();
    return true;
}

void CPictureToolBar::paintEvent(QPaintEvent*) {
    // No panel of its own: the skinned tool band behind it shows through.
}
