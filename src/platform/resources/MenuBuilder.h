#pragma once

#include "platform/resources/ResourceModule.h"

#include <QIcon>
#include <QList>

#include <map>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

// Turns the menu templates of a language module into Qt menus. Every command item becomes a
// QAction carrying its command id (QAction::data() and the "tesselCommandId" property), with
// the first line of the module's string of that id as status tip and the template's key
// sequence as shortcut. Popups and separators carry no id.
class CMenuBuilder {
public:
    using IconMap = std::map<int, QIcon>;

    // The menu icons: each button of toolbar `toolbarId` gives its command the picture at the
    // button's position in bitmap `bitmapId` (pictures as wide as the toolbar's buttons,
    // RGB(77,176,236) transparent).
    static IconMap MenuIcons(const CResourceModule& module, int toolbarId = 168, int bitmapId = 170);

    // Fills `bar` with the top-level popups of menu `menuId` (after clearing it), with icons
    // from MenuIcons(). False when the module has no such menu.
    static bool LoadMenuBar(QMenuBar* bar, const CResourceModule& module, int menuId = 128);

    // A new popup menu made from top-level popup `index` of menu `menuId` (context menus
    // use the first one); null when there is none. The caller owns it.
    static QMenu* LoadPopup(const CResourceModule& module, int menuId, int index,
                            QWidget* parent = nullptr);

    // Appends items to `menu`; the building block of the two above.
    static void FillMenu(QMenu* menu, const std::vector<MenuItemTemplate>& items,
                         const CResourceModule& module, const IconMap& icons);

    static int CommandIdOf(const QAction* action); // 0 for popups, separators and others
    static void SetCommandId(QAction* action, int commandId);

    // Every action with that command id in a menu bar, menu or toolbar, submenus included.
    static QList<QAction*> FindActions(QWidget* menuOrBar, int commandId);
};
