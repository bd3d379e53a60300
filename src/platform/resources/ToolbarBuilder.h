#pragma once

class CResourceModule;
class QToolBar;

// Fills a QToolBar from a toolbar template of a language module. Button i (not counting
// separators) shows picture i of the bitmap strips; pictures are as wide as the template's
// buttons and RGB(77,176,236) is transparent. Each button's action carries its command id
// like the menu items (see CMenuBuilder) and takes its tool tip and status tip from the
// module's string of that id ("status text\ntool tip").
class CToolbarBuilder {
public:
    // normalBitmap, hotBitmap (shown under the mouse), disabledBitmap: 0 or a missing bitmap
    // leaves that state with Qt's own rendering. False when the module lacks the toolbar.
    static bool Fill(QToolBar* bar, const CResourceModule& module, int toolbarId,
                     int normalBitmap, int hotBitmap, int disabledBitmap);
};
