// The recognised text of each picture, kept for the run and never written to disk.
#include "document/doc/OrdaneDoc.h"

void COrdaneDoc::StoreRecognizedText(const QString& text, const QString& path) {
    recognizedTexts.StoreRecognizedText(text, path);
}

bool COrdaneDoc::LookupRecognizedText(const QString& path, QString& text) const {
    return recognizedTexts.LookupRecognizedText(path, text);
}

QString COrdaneDoc::RecognizedTextOf(const QString& path) { return recognizedTexts.TextOrCreate(path); }
