#include "base/SystemError.h"

#include "base/MessageBoxPresenter.h"
#include "base/MessageBoxTypes.h"

#include <cerrno>
#include <cstring>

QString FormatSystemError(const QString& what, int errorCode) {
    // The code is shown as the unsigned number the system reports, like "0x2".
    const QString code = QString::number(static_cast<unsigned>(errorCode), 16);
    return what + QStringLiteral("\n\rError code: 0x") + code + QStringLiteral("\n\r") +
           QString::fromLocal8Bit(std::strerror(errorCode));
}

void ShowLastError(CMessageBoxHost& host, const QString& what) {
    const int errorCode = errno;
    host.DoMessageBox(FormatSystemError(what, errorCode), MessageBox::Ok | MessageBox::IconError);
}
