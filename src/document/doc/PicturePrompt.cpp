/*
 * Builds the request for an open or save picture dialog from one table of types, and turns the
 * dialog's answer back into a type and a file name. The request holds only the rows that suit its
 * direction, so a filter index is a position in that request's list, not in the table. An answer
 * must therefore be read with the same request the dialog ran with.
 */
#include "document/doc/PicturePrompt.h"

#include "document/PictureTypes.h"

#include <QStringList>

namespace {

// Paths on this system may be far longer than the old 260-character name buffer.
constexpr qsizetype kMaxInitialName = 4096;

} // namespace

const std::vector<PicturePromptRow>& PicturePromptTypeTable() {
    static const std::vector<PicturePromptRow> rows = {
        // Only what the picture buffer decodes: a file the filter offers must open.
        {kPromptCombinedType, true, true, "Supported files", "*.bmp;*.jpg;*.jpeg;*.png;*.tif;*.tiff"},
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
        // Skips "*." and takes three letters, so "*.jpg;*.jpeg" gives "jpg"; each type's first
        // pattern must keep that shape.
        if (row.type == wanted)
            request.defaultExtension = QString::fromLatin1(row.patterns).mid(2, 3);
        if (!(save ? row.save : row.open))
            continue;
        // The size before the push is the index this row is about to get; with no match the first
        // filter stays selected.
        if (row.type == wanted)
            request.selectedFilter = static_cast<int>(request.filters.size());
        request.filters.push_back({row.type, QString::fromLatin1(row.description), QString::fromLatin1(row.patterns)});
    }
    return request;
}

QString FilterExtension(const PicturePromptRequest& request, int index) {
    const int type = PromptTypeOfFilter(request, index);
    // The combined filter names no single extension, and an index out of range names no filter, so
    // both fall back to the requested type's extension.
    if (type == kTypeNone || type == kPromptCombinedType)
        return request.defaultExtension;
    return request.filters[static_cast<std::size_t>(index)].patterns.mid(2, 3);
}

QString ChosenNameWithExtension(const PicturePromptRequest& request, const PicturePromptResult& result) {
    if (!request.save || result.name.isEmpty())
        return result.name;
    // Without a slash lastIndexOf gives -1, so the name starts at 0. Dots in folders don't count:
    // "/my.pics/scan" under the PNG filter becomes "/my.pics/scan.png".
    const qsizetype nameStart = result.name.lastIndexOf(QLatin1Char('/')) + 1;
    if (result.name.indexOf(QLatin1Char('.'), nameStart) >= 0)
        return result.name;
    const QString extension = FilterExtension(request, result.filterIndex);
    return extension.isEmpty() ? result.name : result.name + QLatin1Char('.') + extension;
}

int PromptTypeOfFilter(const PicturePromptRequest& request, int index) {
    if (index < 0 || index >= static_cast<int>(request.filters.size()))
        return kTypeNone;
    return request.filters[static_cast<std::size_t>(index)].type;
}
