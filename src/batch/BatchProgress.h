#pragma once

#include "batch/BatchRun.h"

#include <QElapsedTimer>
#include <QString>

#include <cstdio>
#include <functional>

// How a run is shown on the command line: on a terminal one line that is rewritten in place
// (phase, pictures done, rate and time left); otherwise one plain line per picture, so a log
// reads well; quiet, nothing but the failures. Failures and notes always go out, each on a
// line of its own.
class CBatchProgress : public IBatchReporter {
public:
    enum class Style { Terminal, Lines, Quiet };

    CBatchProgress(std::FILE* stream, Style style, std::function<QString(int)> loadString);

    void Failure(const QString& line) override;
    void Note(const QString& line) override;
    void Phase(const QString& name, int count) override;
    void Step(int done, const QString& picture) override;
    void PhaseEnd() override;

    // The progress line for `done` of `count` after `elapsedMs` milliseconds.
    static QString ProgressLine(const std::function<QString(int)>& loadString, const QString& phase, int done,
                                int count, qint64 elapsedMs);
    // "1:05", "0:07", "1:02:03".
    static QString Duration(qint64 seconds);

private:
    void Put(const QString& text);
    void ClearLine();

    std::FILE* stream;
    Style style;
    std::function<QString(int)> loadString;
    QString phase;
    int count = 0;
    int done = 0;
    bool lineShown = false;
    QElapsedTimer clock;
    qint64 lastDraw = -1;
};
