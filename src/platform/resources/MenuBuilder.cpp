/*
 * Builds Qt menus from the templates a loaded module returns. LoadMenuBar and LoadPopup fetch a
 * template, collect icons through MenuIcons and pass nested items to FillMenu, which calls itself
 * for each popup. Command items go through MakeCommandAction, which stamps the id that CommandIdOf
 * and FindActions later read back, so an action is found by number and not by its translated text.
 */
#include "platform/resources/MenuBuilder.h"

#include "platform/resources/ImageStrip.h"
#include "platform/resources/ResourceFormats.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QToolBar>

namespace {

constexpr const char* kCommandIdProperty = "tesselCommandId";

QAction* MakeCommandAction(const MenuItemTemplate& item, const CResourceModule& module,
                           const CMenuBuilder::IconMap& icons, QObject* parent) {
    auto* action = new QAction(item.text, parent);
    CMenuBuilder::SetCommandId(action, item.id);
    if (!item.shortcut.isEmpty())
        action->setShortcut(QKeySequence(item.shortcut, QKeySequence::PortableText));
    const auto [status, tip] = SplitCommandString(module.String(item.id));
    action->setStatusTip(status);
    if (auto icon = icons.find(item.id); icon != icons.end())
        action->setIcon(icon->second);
    return action;
}

// Depth-first: an action is tested before its submenu is entered, so the matches come in menu
// order.
void CollectActions(const QList<QAction*>& actions, int commandId, QList<QAction*>& found) {
    for (QAction* action : actions) {
        if (CMenuBuilder::CommandIdOf(action) == commandId)
            found.append(action);
        if (QMenu* sub = action->menu())
            CollectActions(sub->actions(), commandId, found);
    }
}

} // namespace

CMenuBuilder::IconMap CMenuBuilder::MenuIcons(const CResourceModule& module, int toolbarId,
                                              int bitmapId) {
    IconMap icons;
    const auto toolbar = module.Toolbar(toolbarId);
    if (!toolbar)
        return icons;
    const std::vector<QImage> pictures = CutImageStrip(module.Bitmap(bitmapId), toolbar->buttonWidth);
    size_t picture = 0;
    for (int command : toolbar->commands) {
        // Separators have no picture: commands 10, 0, 20 give picture 0 to 10 and picture 1 to 20.
        if (command == 0)
            continue;
        // A strip with too few pictures leaves the later commands without an icon. If a command
        // occurs twice, emplace keeps its first picture, and the counter still advances so that
        // later buttons stay aligned.
        if (picture < pictures.size())
            icons.emplace(command, QIcon(QPixmap::fromImage(pictures[picture])));
        ++picture;
    }
    return icons;
}

void CMenuBuilder::FillMenu(QMenu* menu, const std::vector<MenuItemTemplate>& items,
                            const CResourceModule& module, const IconMap& icons) {
    for (const MenuItemTemplate& item : items) {
        if (item.separator) {
            menu->addSeparator();
        } else if (item.IsPopup()) {
            QMenu* sub = menu->addMenu(item.text);
            FillMenu(sub, item.children, module, icons);
        } else {
            menu->addAction(MakeCommandAction(item, module, icons, menu));
        }
    }
}

bool CMenuBuilder::LoadMenuBar(QMenuBar* bar, const CResourceModule& module, int menuId) {
    const auto menu = module.Menu(menuId);
    // Tested before clear(), so a failed load leaves the bar's present menus in place.
    if (!bar || !menu)
        return false;
    bar->clear();
    const IconMap icons = MenuIcons(module);
    for (const MenuItemTemplate& item : menu->items) {
        if (item.separator) {
            bar->addSeparator();
        } else if (item.IsPopup()) {
            QMenu* popup = bar->addMenu(item.text);
            FillMenu(popup, item.children, module, icons);
        } else {
            bar->addAction(MakeCommandAction(item, module, icons, bar));
        }
    }
    return true;
}

QMenu* CMenuBuilder::LoadPopup(const CResourceModule& module, int menuId, int index,
                               QWidget* parent) {
    const auto menu = module.Menu(menuId);
    if (!menu)
        return nullptr;
    int popupIndex = 0;
    for (const MenuItemTemplate& item : menu->items) {
        if (!item.IsPopup())
            continue;
        // The index counts popups only: in popup, separator, popup, index 1 picks the third item.
        // A negative or too large index matches nothing and ends in null.
        if (popupIndex++ != index)
            continue;
        auto* popup = new QMenu(item.text, parent);
        FillMenu(popup, item.children, module, MenuIcons(module));
        return popup;
    }
    return nullptr;
}

int CMenuBuilder::CommandIdOf(const QAction* action) {
    if (!action)
        return 0;
    // A property that was never set gives an invalid QVariant, whose toInt() is 0.
    return action->property(kCommandIdProperty).toInt();
}

void CMenuBuilder::SetCommandId(QAction* action, int commandId) {
    // Lookups read only this property, so a later setData() elsewhere does not change which
    // command an action belongs to.
    action->setProperty(kCommandIdProperty, commandId);
    action->setData(commandId);
}

QList<QAction*> CMenuBuilder::FindActions(QWidget* menuOrBar, int commandId) {
    QList<QAction*> found;
    // Id 0 is refused because popups and separators report it too and would all match.
    if (menuOrBar && commandId > 0)
        CollectActions(menuOrBar->actions(), commandId, found);
    return found;
}
