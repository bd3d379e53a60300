/*
 * Splits names at the extension dot to propose a save name and to pick the type a name is written
 * as. Both paths rely on ExtensionDot, so they agree on where an extension starts.
 */
#include "document/doc/SaveNames.h"

#include "document/PictureTypes.h"

namespace {

// Position of the dot that starts the extension, or -1; a dot in a folder name does not count.
qsizetype ExtensionDot(const QString& name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // With neither character both searches give -1, so the result is -1; "a.b/c" has its dot at 1
    // before the slash at 3 and also gives -1.
    return dot > name.lastIndexOf(QLatin1Char('/')) ? dot : -1;
}

} // namespace

QString WithoutExtension(const QString& name) {
    const qsizetype dot = ExtensionDot(name);
    return dot < 0 ? name : name.left(dot);
}

QString ProposeSaveName(const QString& pathName, const QString& title, bool replace) {
    QString proposal = WithoutExtension(pathName);
    if (replace && proposal.isEmpty()) {
        proposal = WithoutExtension(title);
        for (QChar bad : {u'#', u'%', u';', u'/', u'\\'})
            if (proposal.contains(bad))
                return QStringLiteral("UntitledImage");
    }
    return proposal;
}

int WriteTypeForName(const QString& name) {
    const qsizetype dot = ExtensionDot(name);
    if (dot < 0)
        return kTypeNone;
    const QString extension = name.mid(dot + 1).toLower();
    if (extension.isEmpty())
        return kTypeNone;
    if (extension == QLatin1String("tmp"))
        return kTypeBmp;
    // The lookup gets the extension with its leading dot and in its original case.
    return typeFromExtension(name.mid(dot));
}
