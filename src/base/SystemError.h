#pragma once

#include <QString>

class CMessageBoxHost;

// "<what>\n\rError code: 0x<code in lower-case hex>\n\r<system text>".
QString FormatSystemError(const QString& what, int errorCode);

// Shows the calling thread's last system error (errno) in an error box.
void ShowLastError(CMessageBoxHost& host, const QString& what);
