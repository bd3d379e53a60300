#pragma once

#include <QByteArray>
#include <QString>

// 8-bit text for outside parties (file names, texts for the OCR engine, the PDF library and
// text files). The system code page is UTF-8; code pages 936 and 950 become GB18030 and
// BIG5-HKSCS so that no recognised character is lost; every other code page means UTF-8.
// Characters a code page cannot express become '?', bytes that are not valid text U+FFFD.
namespace CodePage {
constexpr unsigned System = 0;
constexpr unsigned SimplifiedChinese = 936;
constexpr unsigned TraditionalChinese = 950;
constexpr unsigned Utf8 = 65001;
} // namespace CodePage

QByteArray ToAnsi(const QString& text, unsigned codePage = CodePage::System);
QString FromAnsi(const QByteArray& text, unsigned codePage = CodePage::System);
