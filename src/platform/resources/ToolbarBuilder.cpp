/*
 * Turns a toolbar template into actions on a QToolBar. The template gives the button size and the
 * command list, the bitmap strips are cut into pictures of button width, and one walk over the
 * commands joins each button with its pictures and its string. Pictures are matched by position
 * alone, so a strip must follow the order of the template's buttons.
 */
#include "platform/resources/ToolbarBuilder.h"

#include "platform/resources/ImageStrip.h"
#include "platform/resources/MenuBuilder.h"
#include "platform/resources/ResourceFormats.h"
#include "platform/resources/ResourceModule.h"

#include <QAction>
#include <QIcon>
#include <QPixmap>
#include <QToolBar>

namespace {

std::vector<QImage> Pictures(const CResourceModule& module, int bitmapId, int width) {
    // Without a bitmap id the vector is empty, so the size tests in Fill skip that state for every
    // button.
    return bitmapId > 0 ? CutImageStrip(module.Bitmap(bitmapId), width) : std::vector<QImage>();
}

} // namespace

bool CToolbarBuilder::Fill(QToolBar* bar, const CResourceModule& module, int toolbarId,
                           int normalBitmap, int hotBitmap, int disabledBitmap) {
    const auto toolbar = module.Toolbar(toolbarId);
    if (!bar || !toolbar)
        return false;
    const int width = toolbar->buttonWidth;
    const auto normal = Pictures(module, normalBitmap, width);
    const auto hot = Pictures(module, hotBitmap, width);
    const auto disabled = Pictures(module, disabledBitmap, width);
    int pictureHeight = toolbar->buttonHeight;
    // The strip's own height wins over the template's button height, which only serves when there
    // is no normal picture.
    if (!normal.empty())
        pictureHeight = normal.front().height();
    bar->setIconSize(QSize(width, pictureHeight));

    size_t picture = 0;
    for (int command : toolbar->commands) {
        // A separator leaves `picture` alone: for commands 100, 0, 101 the last button takes
        // picture 1, not 2.
        if (command == 0) {
            bar->addSeparator();
            continue;
        }
        QIcon icon;
        // Qt draws a hovered tool button with the icon's Active mode: the "hot" picture.
        if (picture < normal.size())
            icon.addPixmap(QPixmap::fromImage(normal[picture]), QIcon::Normal);
        // Each strip is tested by its own size, since one may hold fewer pictures than another.
        if (picture < hot.size())
            icon.addPixmap(QPixmap::fromImage(hot[picture]), QIcon::Active);
        if (picture < disabled.size())
            icon.addPixmap(QPixmap::fromImage(disabled[picture]), QIcon::Disabled);
        ++picture;
        const auto [status, tip] = SplitCommandString(module.String(command));
        // The bar is the action's parent and deletes it, so nothing here keeps the pointer.
        auto* action = new QAction(icon, tip, bar);
        CMenuBuilder::SetCommandId(action, command);
        action->setToolTip(tip);
        action->setStatusTip(status);
        bar->addAction(action);
    }
    return true;
}
