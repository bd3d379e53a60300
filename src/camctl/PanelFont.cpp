/*
 * Picks the font family in which the dialogs are drawn. PanelFont hands the system's families to
 * ChoosePanelFamily, which needs no font database itself and so can be run on made-up lists.
 */
#include "PanelFont.h"

#include <QFontDatabase>

namespace {

// Song faces first (the panel's own), then the common CJK faces of Linux desktops.
const QStringList& PreferredFamilies() {
    static const QStringList families{
        QStringLiteral("宋体"),
        QStringLiteral("SimSun"),
        QStringLiteral("NSimSun"),
        QStringLiteral("Noto Sans CJK SC"),
        QStringLiteral("Source Han Sans SC"),
        QStringLiteral("WenQuanYi Micro Hei"),
        QStringLiteral("WenQuanYi Zen Hei"),
        QStringLiteral("Noto Serif CJK SC"),
        QStringLiteral("AR PL UMing CN"),
    };
    return families;
}

} // namespace

// The outer loop walks the preferences, so their order decides and not that of `installed`. The
// installed spelling is returned, in case it differs in letter case.
QString ChoosePanelFamily(const QStringList& installed, const QStringList& chineseCapable) {
    for (const QString& wanted : PreferredFamilies())
        for (const QString& family : installed)
            if (family.compare(wanted, Qt::CaseInsensitive) == 0)
                return family;
    return chineseCapable.isEmpty() ? QString() : chineseCapable.front();
}

QFont PanelFont(int pointSize) {
    QFont font;
    const QString family = ChoosePanelFamily(
        QFontDatabase::families(), QFontDatabase::families(QFontDatabase::SimplifiedChinese));
    // With no family found, the default font's family stays and only the size is set.
    if (!family.isEmpty())
        font.setFamily(family);
    font.setPointSize(pointSize);
    return font;
}
