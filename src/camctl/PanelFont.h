#pragma once

#include <QFont>
#include <QStringList>

// The panel's 9-point Song face ("宋体", SimSun) where installed, otherwise the first
// CJK-capable face of the system, so dialog units keep the proportions they were drawn for.
QFont PanelFont(int pointSize);

// The face chosen from `installed` for the panel; empty when none of them will do.
QString ChoosePanelFamily(const QStringList& installed, const QStringList& chineseCapable);
