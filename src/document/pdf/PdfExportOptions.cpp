/*
 * Reads and writes a single on/off setting, where a missing configuration, a missing key and a
 * blank value read as on, like any number other than 0.
 */
#include "document/pdf/PdfExportOptions.h"

#include "config/ConfigFile.h"

namespace {

const QString kSection = QStringLiteral("PDF_EXPORT");
const QString kTextLayer = QStringLiteral("textLayer");

} // namespace

namespace PdfExportOptions {

bool TextLayer(const CConfigFile* config) {
    ConfigEntry entry;
    if (!config || !config->GetEntry(kSection, kTextLayer, entry) || entry.value.trimmed().isEmpty())
        return true;
    return CConfigFile::ParseInt(entry.value) != 0;
}

void SetTextLayer(CConfigFile& config, bool on) { config.SetInt(kSection, kTextLayer, on ? 1 : 0); }

} // namespace PdfExportOptions
