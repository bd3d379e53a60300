#pragma once

#include "batch/BatchOptions.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

class CConfigFile;
class COcrEngine;

// What a run is told as it goes. Every call comes on the thread that called RunBatch.
class IBatchReporter {
public:
    virtual ~IBatchReporter() = default;
    // A picture that failed, or anything else the user must hear of: one line, already worded.
    virtual void Failure(const QString& line) = 0;
    // Something worth saying that is no failure (a file in a folder that is no picture).
    virtual void Note(const QString& line) = 0;
    // A phase (its name) over `count` pictures begins; Step follows for each one finished,
    // in input order, with its shown name.
    virtual void Phase(const QString& name, int count) = 0;
    virtual void Step(int done, const QString& picture) = 0;
    virtual void PhaseEnd() = 0;
};

// Where the run lives and what it may read.
struct BatchEnvironment {
    QString programFolder;                  // ends with '/': engine, its data and configuration
    const CConfigFile* config = nullptr;    // the user's configuration, only read
    QString languageCode;                   // the interface language ("en", "ger", ...)
    int languageIndex = 1;                  // its row in the language table
    std::function<QString(int)> loadString; // the interface language's strings
    COcrEngine* engine = nullptr;           // null: the glyphrec library
    // Non-zero once the run should stop (a signal's number): no further picture is begun,
    // every file written stays whole, and no PDF is written.
    const std::atomic<int>* interrupt = nullptr;
    QString temporaryFolder; // for pictures kept only for the recognition and the PDF; empty: the system's
};

struct BatchResult {
    int pictures = 0;    // pictures given (folders counted by their pictures)
    int completed = 0;   // pictures all of whose outputs were written
    int failed = 0;      // pictures that failed at some step, each told
    bool outputFailed = false; // an output of the whole run (PDF, combined text) was not written
    bool interrupted = false;
    QString usageError;  // set: nothing was done; the options do not fit the configuration
};

// The command line's run: every picture through the window's photograph steps, recognition and
// PDF export, in input order. The pictures are processed `jobs` at a time and recognised by as
// many helpers; whatever the number, every output is the same, and each is written in input
// order through the replacing writer, so a run that stops leaves only whole files behind.
BatchResult RunBatch(const BatchOptions& options, const BatchEnvironment& environment, IBatchReporter& reporter);

// The engine configuration of a run: the configured one with the number of pictures
// recognised at the same time replaced.
QString EngineConfigText(const QString& configured, int parallel);

// A name as shown in a message: control characters (a newline in a file name) written as
// escapes, so that every message stays one line.
QString ShownName(const QString& path);
