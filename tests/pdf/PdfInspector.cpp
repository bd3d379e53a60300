/*
 * Reads page sizes, images and the open action out of a PDF by pattern matching instead of real
 * parsing. The bytes are first split into numbered objects; the page list comes from the Kids
 * arrays, and each page's size from its own MediaBox. The open action is then followed to its
 * destination, whose page reference is turned into an index into that list. This works only for
 * uncompressed objects spaced the way the patterns expect.
 */
#include "PdfInspector.h"

#include <QRegularExpression>

#include <map>

namespace {

// Maps object numbers to the bytes between obj and endobj, for generation 0 only. Latin-1 gives
// one character per byte, so positions found in the text are valid in the bytes too, even inside
// binary streams. If a number occurs twice, the later object wins.
std::map<int, QByteArray> Objects(const QByteArray& bytes) {
    std::map<int, QByteArray> objects;
    static const QRegularExpression start(QStringLiteral("(\\d+) 0 obj"));
    const QString text = QString::fromLatin1(bytes);
    auto it = start.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        const qsizetype end = text.indexOf(QStringLiteral("endobj"), m.capturedEnd());
        if (end < 0)
            break;
        objects[m.captured(1).toInt()] = bytes.mid(m.capturedEnd(), end - m.capturedEnd());
    }
    return objects;
}

} // namespace

// Adds to out without clearing it, so pass a fresh summary; after a false result it may be partly
// filled. A missing open action is no failure and leaves the defaults, with page -1.
bool InspectPdf(const QByteArray& bytes, PdfSummary& out) {
    if (!bytes.startsWith("%PDF-"))
        return false;
    const auto objects = Objects(bytes);
    static const QRegularExpression kids(QStringLiteral("/Type /Pages.*?/Kids \\[([^\\]]*)\\]"),
                                         QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression ref(QStringLiteral("(\\d+) 0 R"));
    static const QRegularExpression mediaBox(QStringLiteral("/MediaBox \\[\\s*([-\\d.]+) ([-\\d.]+) ([-\\d.]+) ([-\\d.]+)\\s*\\]"));
    static const QRegularExpression openActionRef(QStringLiteral("/OpenAction (\\d+) 0 R"));
    static const QRegularExpression xyz(QStringLiteral("^\\s*\\[\\s*(\\d+) 0 R /XYZ ([-\\d.]+) ([-\\d.]+) ([-\\d.]+)\\s*\\]"));
    std::vector<int> pageIds;
    // Kids keep their order within one Pages object. Several such objects would follow one another
    // by object number, not by their place in a tree.
    for (const auto& [id, body] : objects) {
        const auto m = kids.match(QString::fromLatin1(body));
        if (!m.hasMatch())
            continue;
        auto refs = ref.globalMatch(m.captured(1));
        while (refs.hasNext())
            pageIds.push_back(refs.next().captured(1).toInt());
    }
    for (int id : pageIds) {
        const auto found = objects.find(id);
        if (found == objects.end())
            return false;
        // A page needs a MediaBox of its own; one inherited from its parent is not looked up and
        // ends in false.
        const auto m = mediaBox.match(QString::fromLatin1(found->second));
        if (!m.hasMatch())
            return false;
        // The box holds two corners, so [0 0 640 480] gives 640 - 0 by 480 - 0.
        out.pages.push_back({m.captured(3).toDouble() - m.captured(1).toDouble(),
                             m.captured(4).toDouble() - m.captured(2).toDouble()});
    }
    for (const auto& [id, body] : objects) {
        const QString text = QString::fromLatin1(body);
        if (text.contains(QStringLiteral("/Subtype /Image")))
            ++out.imageCount;
        const auto action = openActionRef.match(text);
        if (!action.hasMatch())
            continue;
        const auto dest = objects.find(action.captured(1).toInt());
        if (dest == objects.end())
            continue;
        const auto m = xyz.match(QString::fromLatin1(dest->second));
        if (!m.hasMatch())
            continue;
        // The destination names an object, not a page number: with page objects 5, 9 and 12, a
        // reference to 12 becomes index 2.
        const int target = m.captured(1).toInt();
        for (size_t i = 0; i < pageIds.size(); ++i)
            if (pageIds[i] == target)
                out.openActionPage = static_cast<int>(i);
        // The second captured number is the left edge, which the summary does not keep.
        out.openActionTop = m.captured(3).toDouble();
        out.openActionZoom = m.captured(4).toDouble();
    }
    return !out.pages.empty();
}
