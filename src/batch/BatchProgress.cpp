/*
 * Turns the calls of a batch run into output on one C stream, in one of three styles. Phase
 * restarts the clock and the redraw limit, the Step calls that follow report against its name and
 * count, and PhaseEnd finishes the line. In terminal style lineShown records that an unfinished
 * line is on screen, so a message can erase it before printing its own.
 */
#include "batch/BatchProgress.h"

#include "batch/BatchTexts.h"

#include <QLocale>

CBatchProgress::CBatchProgress(std::FILE* out, Style how, std::function<QString(int)> strings)
    : stream(out), style(how), loadString(std::move(strings)) {}

void CBatchProgress::Put(const QString& text) {
    // Flushed each time because a progress line has no newline to push it out of the buffer.
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

void CBatchProgress::ClearLine() {
    // Only terminal style sets lineShown, so no escape codes reach a log.
    if (lineShown) {
        Put(QStringLiteral("\r\033[K"));
        lineShown = false;
    }
}

void CBatchProgress::Failure(const QString& line) {
    ClearLine();
    Put(line + u'\n');
    lastDraw = -1; // the progress line comes back at the next step
}

void CBatchProgress::Note(const QString& line) {
    // Quiet drops notes here, while Failure prints in every style.
    if (style == Style::Quiet)
        return;
    Failure(line);
}

void CBatchProgress::Phase(const QString& name, int pictures) {
    phase = name;
    count = pictures;
    done = 0;
    clock.start();
    lastDraw = -1;
    if (style == Style::Terminal && count > 0) {
        // The trailing erase code removes what a longer previous line left behind.
        Put(u'\r' + ProgressLine(loadString, phase, 0, count, 0) + QStringLiteral("\033[K"));
        lineShown = true;
    }
}

void CBatchProgress::Step(int number, const QString& picture) {
    done = number;
    if (style == Style::Lines) {
        Put(loadString(BatchTexts::kPlainLine).arg(phase, QString::number(number), QString::number(count), picture) + u'\n');
    } else if (style == Style::Terminal) {
        // After a draw at 250 ms, a step at 320 is skipped and one at 350 drawn.
        const qint64 now = clock.elapsed();
        // A few redraws a second are enough to read; the last one always shows.
        if (lastDraw >= 0 && now - lastDraw < 100 && number < count)
            return;
        lastDraw = now;
        Put(u'\r' + ProgressLine(loadString, phase, number, count, now) + QStringLiteral("\033[K"));
        lineShown = true;
    }
}

void CBatchProgress::PhaseEnd() {
    if (style == Style::Terminal && lineShown) {
        // The newline keeps the finished line on screen; a later failure then erases nothing.
        Put(QStringLiteral("\n"));
        lineShown = false;
    }
}

QString CBatchProgress::Duration(qint64 seconds) {
    const qint64 hours = seconds / 3600;
    const qint64 minutes = seconds / 60 % 60;
    const qint64 rest = seconds % 60;
    if (hours > 0)
        return QStringLiteral("%1:%2:%3").arg(hours).arg(minutes, 2, 10, QChar(u'0')).arg(rest, 2, 10, QChar(u'0'));
    return QStringLiteral("%1:%2").arg(minutes).arg(rest, 2, 10, QChar(u'0'));
}

QString CBatchProgress::ProgressLine(const std::function<QString(int)>& loadString, const QString& phase, int done,
                                     int count, qint64 elapsedMs) {
    QString rate = QStringLiteral("-");
    QString left = QStringLiteral("-");
    // Without a picture or elapsed time there is no rate to divide by, so both dashes stay.
    if (done > 0 && elapsedMs > 0) {
        const double perSecond = double(done) * 1000.0 / double(elapsedMs);
        rate = QLocale::system().toString(perSecond, 'f', perSecond < 10 ? 1 : 0);
        // 20 of 50 after 8000 ms is 2.5 a second; the remaining 30 take 12 seconds, "0:12".
        left = Duration(qint64(double(count - done) / perSecond + 0.5));
    }
    return loadString(BatchTexts::kProgressLine).arg(phase, QString::number(done), QString::number(count), rate, left);
}
