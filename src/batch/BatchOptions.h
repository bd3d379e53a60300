#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What one run of the command line was asked to do. Settings left unset are read from the
// configuration's capture settings, as the window reads them for a photograph.
struct BatchOptions {
    QStringList inputs; // picture files and folders, in the order given
    QString filesFrom;  // a list of further pictures, one per line ("-": the standard input)

    QString picturesFolder; // processed pictures; empty: none kept
    QString textFolder;     // one text per picture; empty: none
    QString textFile;       // every text in one file, in input order; empty: none
    QString pdfFile;        // one PDF of every page; empty: none

    int jobs = 0; // pictures at the same time; 0: one per core
    bool recognise = true;
    bool textLayer = true; // the PDF's invisible text over each page
    bool process = true;   // find the page, straighten, trim and turn
    QStringList languages; // document languages as given ("deu", "German"); empty: the stored choice
    int mode = 1;          // recognition mode 1 (layout found) or 2 (one block)

    // The photograph steps and the written pictures.
    int cameraModel = 0;             // position in NORMAL/pidVid; 0: no page cut
    std::optional<QString> pageName; // canonical paper name (PAGE_SIZE); unset: sizePicture
    std::optional<int> turn;         // 0, 1 clockwise, 2 counter-clockwise; unset: imageDirection
    std::optional<QString> format;   // jpg, png, bmp, tif; unset: pictureFormat
    int quality = 90;                // JPEG quality 1..100
    std::optional<int> resolution;   // dots per inch; unset: by the picture's width, as a camera frame's

    // How the written pictures are named; unset: the capture settings' scheme.
    enum class Naming { Number, DateTime, Input };
    std::optional<Naming> naming;
    std::optional<int> firstNumber; // unset: initialValue
    std::optional<QString> namePrefix; // unset: fileName

    bool quiet = false;
};

// The result of reading the command line.
struct BatchCommandLine {
    enum class Request { Run, Help, Version, UsageError };
    Request request = Request::Run;
    BatchOptions options;
    QString error; // for UsageError: what was wrong, in one line
};

// Reads the arguments (without the program's name). Every value is checked here, so a run
// never starts on a command line it would fail on half-way.
BatchCommandLine ParseBatchCommandLine(const QStringList& arguments);

// The document languages of --languages, joined by '+' or ',': language data names ("eng",
// "chi_sim") or the names the Document Languages dialog shows ("German"), each once. False,
// with the offending name in `error`, for an empty name or one no language can have; whether
// a name is installed is for the run to find out.
bool ParseLanguageList(const QString& text, QStringList& languages, QString& error);

// The text of --help.
QString BatchUsageText();
// The one line printed after a usage error.
QString BatchUsageHint();
