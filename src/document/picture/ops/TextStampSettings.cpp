#include "document/picture/ops/TextStampSettings.h"

QString TextStampSettings::Text() const
{
    int length = 0;
    while (length < kTextCapacity && text[std::size_t(length)] != 0)
        ++length;
    return QString(reinterpret_cast<const QChar*>(text.data()), length);
}

void TextStampSettings::SetText(const QString& value)
{
    qsizetype length = std::min<qsizetype>(value.size(), kTextCapacity - 1);
    // Cutting between the halves of a surrogate pair would leave half a character.
    if (length > 0 && length < value.size() && value.at(length - 1).isHighSurrogate())
        --length;
    text.fill(0);
    for (qsizetype i = 0; i < length; ++i)
        text[std::size_t(i)] = value.at(i).unicode();
}
