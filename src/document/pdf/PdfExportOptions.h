#pragma once

class CConfigFile;

// The remembered choices of the PDF export, in the configuration file's PDF_EXPORT section.
namespace PdfExportOptions {

// Whether exported pages carry the recognised words as an invisible text layer (key
// textLayer, 1 or 0). On unless the configuration says 0: a configuration without the key,
// or no configuration at all, gets the searchable files users expect.
bool TextLayer(const CConfigFile* config);
void SetTextLayer(CConfigFile& config, bool on);

} // namespace PdfExportOptions
