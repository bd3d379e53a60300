#include "document/doc/PicturePrompt.h"

#include "document/PictureTypes.h"

#include <QStringList>

namespace {

// Paths on this system may be far longer than the old 260-character name buffer.
constexpr qsizetype kMaxInitialName = 4096;

} // namespace

const std::vector<PicturePromptRow>& PicturePromptTypeTable() {
    static const std::vector<PicturePromptRow> rows = {
        {kPromptCombinedType, true, true, "Supported files",
         "*.bmp;*.gif;*.jpg;*.jpeg;*.png;*.ico;*.tif;*.tiff;*.tga;*.pcx;*.wbmp;*.wmf;*.emf;*.j2k;*.jp2;"
         "*.jbg;*.j2c;*.jpc;*.pgx;*.pnm;*.pgm;*.ppm;*.ras;*.mng;*.jng;*.ska;*.nef;*.crw;*.cr2;*.mrw;"
         "*.raf;*.erf;*.3fr;*.dcr;*.raw;*.dng;*.pef;*.x3f;*.arw;*.sr2;*.mef;*.orf"},
        {kTypeBmp, true, true, "BMP files", "*.bmp"},
        {kTypeJpg, true, true, "JPG files", "*.jpg;*.jpeg"},
        {kTypePng, true, true, "PNG files", "*.png"},
        {kTypeTif, true, true, "TIF files", "*.tif;*.tiff"},
        {kTypePdf, false, true, "PDF files", "*.pdf"},
    };
    return rows;
}

bool IsSaveType(int type) {
    if (type == kTypeNone)
        return false;
    for (const PicturePromptRow& row : PicturePromptTypeTable())
        if (row.type == type)
            return row.save;
    return false;
}

QString PicturePromptFilter::DialogFilter() const {
    return description + QStringLiteral(" (") + QString(patterns).replace(QLatin1Char(';'), QLatin1Char(' ')) +
           QLatin1Char(')');
}

PicturePromptRequest BuildPicturePromptRequest(bool save, int inType, const QString& name, unsigned flags) {
    PicturePromptRequest request;
    request.save = save;
    request.title = save ? QStringLiteral("Save image file") : QStringLiteral("Open image file");
    request.flags = flags | PromptFlag::HideReadOnly | PromptFlag::OverwritePrompt;
    request.initialName = name.left(kMaxInitialName);

    const int wanted = inType == kTypeNone ? kTypeBmp : inType;
    request.selectedFilter = 0;
    for (const PicturePromptRow& row : PicturePromptTypeTable()) {
        if (row.type == wanted)
            request.defaultExtension = QString::fromLatin1(row.patterns).mid(2, 3);
        if (!(save ? row.save : row.open))
            continue;
        if (row.type == wanted)
            request.selectedFilter = static_cast<int>(request.filters.size());
        request.filters.push_back({row.type, QString::fromLatin1(row.description), QString::fromLatin1(row.patterns)});
    }
    return request;
}

int PromptTypeOfFilter(const PicturePromptRequest& request, int index) {
    if (index < 0 || index >= static_cast<int>(request.filters.size()))
        return kTypeNone;
    return request.filters[static_cast<std::size_t>(index)].type;
}
