#pragma once

#include <QByteArrayView>

// Whether `data` is a complete binary Qt resource file (rcc --binary, format 1 to 3) whose
// tree, names and payload all lie inside the data. Qt itself trusts the offsets of a
// registered buffer, so a truncated or damaged file must be turned away before it is
// handed to QResource.
bool IsWellFormedRcc(QByteArrayView data);
