#include "batch/BatchOptions.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// The options that take a value.
enum class Option {
    PicturesFolder,
    TextFolder,
    TextFile,
    Pdf,
    Jobs,
    Languages,
    Mode,
    Camera,
    PageSize,
    Turn,
    Format,
    Quality,
    Resolution,
    Naming,
    FirstNumber,
    NamePrefix,
    FilesFrom,
};

struct ValueOption {
    const char* name;
    Option option;
};

constexpr ValueOption kValueOptions[] = {
    {"--pictures-folder", Option::PicturesFolder},
    {"--text-folder", Option::TextFolder},
    {"--text", Option::TextFile},
    {"--pdf", Option::Pdf},
    {"--jobs", Option::Jobs},
    {"--languages", Option::Languages},
    {"--mode", Option::Mode},
    {"--camera", Option::Camera},
    {"--page-size", Option::PageSize},
    {"--turn", Option::Turn},
    {"--format", Option::Format},
    {"--quality", Option::Quality},
    {"--resolution", Option::Resolution},
    {"--naming", Option::Naming},
    {"--first-number", Option::FirstNumber},
    {"--name", Option::NamePrefix},
    {"--files-from", Option::FilesFrom},
};

bool ParseNumber(const QString& text, int low, int high, int& value) {
    bool ok = false;
    const int number = text.toInt(&ok, 10);
    if (!ok || number < low || number > high)
        return false;
    value = number;
    return true;
}

// Applies one option's value; false with the reason.
bool Apply(Option option, const QString& name, const QString& value, BatchOptions& options, QString& error) {
    auto range = [&](int low, int high, int& target) {
        if (ParseNumber(value, low, high, target))
            return true;
        error = QStringLiteral("%1 takes a number from %2 to %3, not \"%4\"").arg(name).arg(low).arg(high).arg(value);
        return false;
    };
    auto notEmpty = [&](QString& target) {
        if (value.isEmpty()) {
            error = QStringLiteral("%1 needs a name").arg(name);
            return false;
        }
        target = value;
        return true;
    };
    int number = 0;
    switch (option) {
    case Option::PicturesFolder:
        return notEmpty(options.picturesFolder);
    case Option::TextFolder:
        return notEmpty(options.textFolder);
    case Option::TextFile:
        return notEmpty(options.textFile);
    case Option::Pdf:
        return notEmpty(options.pdfFile);
    case Option::Jobs:
        return range(1, 1024, options.jobs);
    case Option::Languages:
        return ParseLanguageList(value, options.languages, error);
    case Option::Mode:
        return range(1, 2, options.mode);
    case Option::Camera:
        return range(0, 99, options.cameraModel);
    case Option::PageSize:
        options.pageName = value;
        return true;
    case Option::Turn:
        if (!range(0, 2, number))
            return false;
        options.turn = number;
        return true;
    case Option::Format: {
        const QString format = value.toLower();
        if (format != u"jpg" && format != u"png" && format != u"bmp" && format != u"tif") {
            error = QStringLiteral("--format takes jpg, png, bmp or tif, not \"%1\"").arg(value);
            return false;
        }
        options.format = format;
        return true;
    }
    case Option::Quality:
        return range(1, 100, options.quality);
    case Option::Resolution:
        if (!range(1, 65535, number))
            return false;
        options.resolution = number;
        return true;
    case Option::Naming:
        if (value == u"number")
            options.naming = BatchOptions::Naming::Number;
        else if (value == u"date")
            options.naming = BatchOptions::Naming::DateTime;
        else if (value == u"input")
            options.naming = BatchOptions::Naming::Input;
        else {
            error = QStringLiteral("--naming takes number, date or input, not \"%1\"").arg(value);
            return false;
        }
        return true;
    case Option::FirstNumber:
        if (!range(-2147483647, 2147483647, number))
            return false;
        options.firstNumber = number;
        return true;
    case Option::FilesFrom:
        return notEmpty(options.filesFrom);
    case Option::NamePrefix:
        if (value.contains(u'/')) {
            error = QStringLiteral("--name takes a file name without '/'");
            return false;
        }
        options.namePrefix = value;
        return true;
    }
    return false;
}

} // namespace

bool ParseLanguageList(const QString& text, QStringList& languages, QString& error) {
    // Whether each name stands for installed language data is known only once the
    // configuration says where the data lies; here only the list's form is checked.
    QStringList parsed;
    for (const QString& part : text.split(QRegularExpression(QStringLiteral("[+,]")))) {
        const QString language = part.trimmed();
        if (language.isEmpty() || language.contains(u'/') ||
            std::any_of(language.cbegin(), language.cend(), [](QChar c) { return c.category() == QChar::Other_Control; })) {
            error = QStringLiteral("\"%1\" is not a language name such as eng, deu or German").arg(language);
            return false;
        }
        if (!parsed.contains(language))
            parsed << language;
    }
    languages = parsed;
    return true;
}

BatchCommandLine ParseBatchCommandLine(const QStringList& arguments) {
    BatchCommandLine line;
    BatchOptions& options = line.options;
    auto fail = [&](const QString& why) {
        line.request = BatchCommandLine::Request::UsageError;
        line.error = why;
        return line;
    };
    bool onlyFiles = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (onlyFiles || !argument.startsWith(u'-') || argument == u"-") {
            options.inputs << argument;
            continue;
        }
        if (argument == u"--") {
            onlyFiles = true;
            continue;
        }
        if (argument == u"-h" || argument == u"--help") {
            line.request = BatchCommandLine::Request::Help;
            return line;
        }
        if (argument == u"--version") {
            line.request = BatchCommandLine::Request::Version;
            return line;
        }
        if (argument == u"--no-recognition") {
            options.recognise = false;
            continue;
        }
        if (argument == u"--no-text-layer") {
            options.textLayer = false;
            continue;
        }
        if (argument == u"--unprocessed") {
            options.process = false;
            continue;
        }
        if (argument == u"-q" || argument == u"--quiet") {
            options.quiet = true;
            continue;
        }
        const qsizetype equals = argument.indexOf(u'=');
        const QString name = equals < 0 ? argument : argument.left(equals);
        const ValueOption* found = nullptr;
        for (const ValueOption& option : kValueOptions)
            if (name == QLatin1String(option.name))
                found = &option;
        if (!found)
            return fail(QStringLiteral("unknown option %1").arg(name));
        QString value;
        if (equals >= 0) {
            value = argument.mid(equals + 1);
        } else if (i + 1 < arguments.size()) {
            value = arguments.at(++i);
        } else {
            return fail(QStringLiteral("%1 needs a value").arg(name));
        }
        QString error;
        if (!Apply(found->option, name, value, options, error))
            return fail(error);
    }
    if (options.inputs.isEmpty() && options.filesFrom.isEmpty())
        return fail(QStringLiteral("no picture files or folders given"));
    if (options.picturesFolder.isEmpty() && options.textFolder.isEmpty() && options.textFile.isEmpty() &&
        options.pdfFile.isEmpty())
        return fail(QStringLiteral("nothing to write: give --pictures-folder, --text-folder, --text or --pdf"));
    if (!options.recognise && options.pdfFile.isEmpty() && options.picturesFolder.isEmpty())
        return fail(QStringLiteral("--no-recognition leaves only --pictures-folder and --pdf to write"));
    if (!options.recognise && (!options.textFolder.isEmpty() || !options.textFile.isEmpty()))
        return fail(QStringLiteral("--no-recognition gives no texts for --text-folder or --text"));
    return line;
}

QString BatchUsageHint() { return QStringLiteral("Try 'tessel-batch --help' for more information."); }

QString BatchUsageText() {
    return QStringLiteral(
        "Usage: tessel-batch [OPTION]... PICTURE|FOLDER...\n"
        "Straighten and trim photographed pages as Tessel does, recognise their text and write\n"
        "the pictures, the texts and one searchable PDF, in the order the pictures are given\n"
        "(a folder gives its BMP, JPEG, PNG and TIFF files in name order).\n"
        "\n"
        "Outputs (at least one):\n"
        "  --pictures-folder DIR  the processed pictures, named by the capture settings\n"
        "  --text-folder DIR      one text file per picture, named after it\n"
        "  --text FILE            every text in one file, pages separated by a form feed\n"
        "  --pdf FILE             one PDF of all pages, searchable unless --no-text-layer\n"
        "\n"
        "  --files-from FILE      also the pictures named in FILE, one a line ('-': stdin)\n"
        "\n"
        "Recognition:\n"
        "  --no-recognition       read no text (only --pictures-folder and --pdf)\n"
        "  --languages LIST       document languages, e.g. deu+eng or German+English (language\n"
        "                         data names or the names Document Languages shows); default:\n"
        "                         those chosen in the window, else the interface language's\n"
        "  --mode 1|2             1 finds the page layout (default), 2 reads one block\n"
        "  --no-text-layer        a PDF of pictures only\n"
        "\n"
        "Photograph steps:\n"
        "  --unprocessed          leave the pictures as they are (no straightening, trim, turn)\n"
        "  --camera N             camera model (position in NORMAL/pidVid) for the paper cut\n"
        "  --page-size NAME       paper size to cut to (a PAGE_SIZE name; default sizePicture)\n"
        "  --turn 0|1|2           none, 90 degrees clockwise, counter-clockwise (imageDirection)\n"
        "  --format jpg|png|bmp|tif  format of the written pictures (pictureFormat)\n"
        "  --quality Q            JPEG quality 1-100 (default 90)\n"
        "  --resolution DPI       dots per inch written (default: by width, as the camera's)\n"
        "  --naming number|date|input  running number (initialValue, increment), the picture\n"
        "                         file's date and time, or the input's own name\n"
        "  --name TEXT            first part of the names (fileName)\n"
        "  --first-number N       first running number (initialValue)\n"
        "\n"
        "  --jobs N               pictures at the same time (default: one per core); the\n"
        "                         outputs are the same whatever N is\n"
        "  -q, --quiet            no progress, only failures\n"
        "  -h, --help             show this help and exit\n"
        "      --version          show the version and exit\n"
        "\n"
        "The configuration is the one the window uses; it is read and never changed.\n"
        "No input is ever overwritten; every file appears whole or not at all.\n"
        "Exit status: 0 all pictures done, 1 some failed, 2 usage error, 130 interrupted.\n");
}
