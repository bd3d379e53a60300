// The recognised text of each picture, kept for the run and never written to disk.
#include "document/doc/OrdaneDoc.h"

void COrdaneDoc::StoreRecognizedText(const QString& text, const QString& path) {
    // Only a picture that has been recognised keeps a text; an emptied text forgets it.
    const auto entry = recognizedTexts.find(path);
    if (entry == recognizedTexts.end())
        return;
    if (text.isEmpty())
        recognizedTexts.erase(entry);
    else
        entry->second = text;
}

bool COrdaneDoc::LookupRecognizedText(const QString& path, QString& text) const {
    const auto entry = recognizedTexts.find(path);
    if (entry == recognizedTexts.end())
        return false;
    text = entry->second;
    return true;
}

QString COrdaneDoc::RecognizedTextOf(const QString& path) { return recognizedTexts[path]; }
