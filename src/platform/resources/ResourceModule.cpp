/*
 * Reads a whole resource file into memory, registers it with Qt under a root of its own and
 * answers requests by number. Load reads the index and the string table at once; menus, toolbars,
 * dialog texts and images are read afresh from the registered data on each request. Before a
 * successful Load and after Unload the accessors return empty results. Texts, images and icons
 * already returned outlive the module, but a dialog template path works only while it is loaded.
 */
#include "platform/resources/ResourceModule.h"

#include "platform/resources/RccImage.h"
#include "platform/resources/ResourceFormats.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QLoggingCategory>
#include <QPixmap>
#include <QResource>

Q_LOGGING_CATEGORY(lcLanguageModule, "tessel.languagemodule", QtWarningMsg)

namespace {

constexpr char kIndexMagic[] = "tessel-language-module 1";
// The file is held in memory whole, hence a limit. The product is computed in int: 268435456 fits,
// but a limit of 2048 MiB written this way would overflow.
constexpr qint64 kMaxModuleSize = 256 * 1024 * 1024;

// Numbered files of one kind: "<id>.<suffix>" (and "<id>-<variant>.<suffix>" for icons).
int NumberOfFile(const QString& fileName) {
    // "12.png" and "12-32.png" both give 12, while a name that does not start with a positive
    // number gives 0.
    QString stem = fileName.section(u'.', 0, 0);
    stem = stem.section(u'-', 0, 0);
    bool ok = false;
    const int id = stem.toInt(&ok);
    return ok && id > 0 ? id : 0;
}

} // namespace

// Everything that exists only while a module is loaded; a null pointer to it is the unloaded
// state.
struct CResourceModule::Data {
    // It must also stay unmodified: unregistering needs the same address, and a write that
    // detaches the array could move the bytes.
    QByteArray image; // the registered resource data; must outlive the registration
    QString mapRoot;  // "/tessel-language-<address>"
    QString code;
    QHash<int, QString> strings;
    QStringList warnings;

    QString Path(const QString& relative) const { return u':' + mapRoot + u'/' + relative; }

    // A missing file and an empty one look the same to callers, and Menu() and Toolbar() treat
    // both as absent.
    QByteArray Read(const QString& relative) const {
        QFile file(Path(relative));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return file.readAll();
    }

    // Sorted by name, so the order in which files are read, and with it which duplicate string
    // wins, does not depend on how they are stored.
    QStringList Files(const QString& folder, const QString& pattern) const {
        return QDir(Path(folder)).entryList({pattern}, QDir::Files, QDir::Name);
    }

    // With a repeated key the last text wins, unlike in the string table, where the first one
    // stays.
    QHash<QString, QString> Texts(const QString& relative, QStringList* problems) const {
        QHash<QString, QString> texts;
        for (auto& [key, text] : ReadTsv(Read(relative), relative, problems))
            texts.insert(key, text);
        return texts;
    }
};

CResourceModule::~CResourceModule() { Unload(); }

bool CResourceModule::Load(const QString& rccPath) {
    // The old module goes first, so a failed load leaves the object unloaded rather than with its
    // former contents.
    Unload();
    QFile file(rccPath);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxModuleSize) {
        qCWarning(lcLanguageModule) << "cannot read" << rccPath;
        return false;
    }
    // Owned locally until the end, so each early return frees the bytes.
    auto data = std::make_unique<Data>();
    data->image = file.readAll();
    if (!IsWellFormedRcc(data->image)) {
        qCWarning(lcLanguageModule) << rccPath << "is not a resource file";
        return false;
    }
    // The object's address in hexadecimal keeps the roots of several loaded modules apart, so
    // equal file names inside them do not clash.
    data->mapRoot = QStringLiteral("/tessel-language-%1").arg(quintptr(this), 0, 16);
    const auto* bytes = reinterpret_cast<const uchar*>(data->image.constData());
    if (!QResource::registerResource(bytes, data->mapRoot)) {
        qCWarning(lcLanguageModule) << rccPath << "was refused by the resource system";
        return false;
    }

    const QStringList index = QString::fromUtf8(data->Read(QStringLiteral("index"))).split(u'\n');
    if (index.value(0).trimmed() != QLatin1String(kIndexMagic)) {
        qCWarning(lcLanguageModule) << rccPath << "holds no language module index";
        // Freeing Data does not undo the registration, so it has to be taken back here before the
        // bytes go.
        QResource::unregisterResource(bytes, data->mapRoot);
        return false;
    }
    // If there are several code lines the last one counts. Without one the code stays empty, and
    // menu items marked for particular languages are left out.
    for (const QString& line : index)
        if (line.startsWith(QStringLiteral("code ")))
            data->code = line.mid(5).trimmed();

    for (const QString& area : data->Files(QStringLiteral("strings"), QStringLiteral("*.tsv"))) {
        const QString where = QStringLiteral("strings/") + area;
        for (auto& [key, text] : ReadTsv(data->Read(where), where, &data->warnings)) {
            bool ok = false;
            const int id = key.toInt(&ok);
            // Accepted ids run from 1 to 65535. A bad or repeated entry costs only itself, and the
            // rest of the table still loads.
            if (!ok || id <= 0 || id > 65535)
                data->warnings.append(where + QStringLiteral(": bad string number ") + key);
            else if (data->strings.contains(id))
                data->warnings.append(where + QStringLiteral(": string %1 given twice").arg(id));
            else
                data->strings.insert(id, text);
        }
    }
    // Set only after everything is read, so IsLoaded() does not report a half-built module. The
    // local variable hides the member, hence this->.
    this->data = data.release();
    return true;
}

void CResourceModule::Unload() {
    // Makes repeated calls harmless, which Load and the destructor rely on.
    if (!data)
        return;
    // Must come before the delete, as both the registered bytes and the root name live in Data.
    QResource::unregisterResource(reinterpret_cast<const uchar*>(data->image.constData()),
                                  data->mapRoot);
    delete data;
    data = nullptr;
}

bool CResourceModule::IsLoaded() const { return data != nullptr; }

// An unknown id and a string that is really empty both give an empty text; HasString() tells them
// apart.
QString CResourceModule::String(int id) const { return data ? data->strings.value(id) : QString(); }

bool CResourceModule::HasString(int id) const { return data && data->strings.contains(id); }

std::optional<MenuTemplate> CResourceModule::Menu(int id) const {
    if (!data)
        return std::nullopt;
    const QString structure = QStringLiteral("menus/%1.menu").arg(id);
    const QByteArray text = data->Read(structure);
    if (text.isEmpty())
        return std::nullopt;
    QStringList problems;
    // A missing text file gives an empty table. The menu is still built then, with ids and popup
    // keys in place of the texts.
    const auto texts = data->Texts(QStringLiteral("menus/%1.tsv").arg(id), &problems);
    auto menu = ReadMenu(text, texts, data->code, structure, &problems);
    // Problems are only logged, and again on each call, since the result is not cached.
    for (const QString& problem : problems)
        qCWarning(lcLanguageModule) << problem;
    return menu;
}

std::optional<ToolbarTemplate> CResourceModule::Toolbar(int id) const {
    if (!data)
        return std::nullopt;
    const QString where = QStringLiteral("toolbars/%1.toolbar").arg(id);
    const QByteArray text = data->Read(where);
    if (text.isEmpty())
        return std::nullopt;
    QStringList problems;
    auto toolbar = ReadToolbar(text, where, &problems);
    for (const QString& problem : problems)
        qCWarning(lcLanguageModule) << problem;
    return toolbar;
}

QImage CResourceModule::Bitmap(int id) const {
    if (!data)
        return {};
    return QImage(data->Path(QStringLiteral("bitmaps/%1.png").arg(id)));
}

QIcon CResourceModule::Icon(int id) const {
    QIcon icon;
    if (!data)
        return icon;
    // One file per size: "<id>.png" or "<id>-<size>.png". Read now: a QIcon made from file
    // names would read them later, perhaps after the module is gone.
    for (const QString& file : data->Files(QStringLiteral("icons"), QStringLiteral("*.png"))) {
        // Compared as numbers, so id 12 takes "12.png" and "12-32.png" but not "120.png".
        if (NumberOfFile(file) != id)
            continue;
        const QImage image(data->Path(QStringLiteral("icons/") + file));
        if (!image.isNull())
            icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

std::optional<QCursor> CResourceModule::Cursor(int id) const {
    if (!data)
        return std::nullopt;
    const QImage image(data->Path(QStringLiteral("cursors/%1.png").arg(id)));
    if (image.isNull())
        return std::nullopt;
    // The hot spot travels in the PNG's text chunks; without them Qt takes the centre.
    bool okX = false, okY = false;
    const int x = image.text(QStringLiteral("HotspotX")).toInt(&okX);
    const int y = image.text(QStringLiteral("HotspotY")).toInt(&okY);
    // Each axis falls back by itself: with only HotspotX given, x is used and y is centred.
    return QCursor(QPixmap::fromImage(image), okX ? x : -1, okY ? y : -1);
}

QString CResourceModule::DialogTemplatePath(int id) const {
    if (!data)
        return {};
    const QString path = data->Path(QStringLiteral("dialogs/%1.ui").arg(id));
    // Tested here so that callers get an empty path instead of one that fails to open.
    return QFile::exists(path) ? path : QString();
}

std::vector<std::pair<int, QString>> CResourceModule::DialogTexts(int id) const {
    std::vector<std::pair<int, QString>> texts;
    if (!data)
        return texts;
    const QString where = QStringLiteral("dialogs/%1.tsv").arg(id);
    QStringList problems;
    for (auto& [key, text] : ReadTsv(data->Read(where), where, &problems)) {
        bool ok = false;
        const int control = key.toInt(&ok);
        // Zero is valid here, unlike for strings and commands. Entries keep their file order, and
        // repeated ids are all returned.
        if (ok && control >= 0)
            texts.emplace_back(control, text);
        else
            problems.append(where + QStringLiteral(": bad control id ") + key);
    }
    for (const QString& problem : problems)
        qCWarning(lcLanguageModule) << problem;
    return texts;
}

QStringList CResourceModule::ResourceNames() const {
    QStringList names;
    if (!data)
        return names;
    for (auto it = data->strings.cbegin(); it != data->strings.cend(); ++it)
        names.append(QStringLiteral("string/%1").arg(it.key()));
    const struct {
        const char* folder;
        const char* pattern;
        const char* kind;
    } kinds[] = {{"menus", "*.menu", "menu"},         {"toolbars", "*.toolbar", "toolbar"},
                 {"dialogs", "*.ui", "dialog"},       {"bitmaps", "*.png", "bitmap"},
                 {"icons", "*.png", "icon"},          {"cursors", "*.png", "cursor"}};
    for (const auto& kind : kinds) {
        for (const QString& file : data->Files(QLatin1String(kind.folder), QLatin1String(kind.pattern))) {
            const int id = NumberOfFile(file);
            const QString name = QLatin1String(kind.kind) + u'/' + QString::number(id);
            // An icon with several sizes is listed once: "12.png" and "12-32.png" both become
            // "icon/12".
            if (id > 0 && !names.contains(name))
                names.append(name);
        }
    }
    // The string table is a hash without a fixed order, so sorting is what makes two lists
    // comparable. The order is textual: "string/10" comes before "string/9".
    names.sort();
    return names;
}

QString CResourceModule::LanguageCode() const { return data ? data->code : QString(); }

QStringList CResourceModule::LoadWarnings() const {
    if (!data)
        return {};
    // Menus, toolbars and dialog texts are read when asked for; check them all here.
    QStringList problems = data->warnings;
    for (const QString& file : data->Files(QStringLiteral("menus"), QStringLiteral("*.menu"))) {
        const QString where = QStringLiteral("menus/") + file;
        const auto texts = data->Texts(QStringLiteral("menus/%1.tsv").arg(NumberOfFile(file)), &problems);
        if (!ReadMenu(data->Read(where), texts, data->code, where, &problems))
            problems.append(where + QStringLiteral(": empty menu"));
    }
    for (const QString& file : data->Files(QStringLiteral("toolbars"), QStringLiteral("*.toolbar"))) {
        const QString where = QStringLiteral("toolbars/") + file;
        if (!ReadToolbar(data->Read(where), where, &problems))
            problems.append(where + QStringLiteral(": no button size"));
    }
    // Goes by the text files and not the templates, so texts without a matching .ui file are
    // checked too.
    for (const QString& file : data->Files(QStringLiteral("dialogs"), QStringLiteral("*.tsv"))) {
        const QString where = QStringLiteral("dialogs/") + file;
        for (const auto& entry : ReadTsv(data->Read(where), where, &problems)) {
            bool ok = false;
            // toInt() has to run first because it sets `ok`; with the operands swapped, every
            // entry would be reported.
            if (entry.first.toInt(&ok) < 0 || !ok)
                problems.append(where + QStringLiteral(": bad control id ") + entry.first);
        }
    }
    return problems;
}
