#include "capture/SimulatedSessionScript.h"

#include <QFile>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kHandMilliseconds = 600;
constexpr int kTurnMilliseconds = 1000;
constexpr double kLongestStepSeconds = 3600.0;

// Seconds as written ("2", "0.5"), in milliseconds; nullopt when not a number of 0..3600.
std::optional<int> ReadSeconds(const QString& text) {
    bool ok = false;
    const double seconds = text.toDouble(&ok);
    if (!ok || !std::isfinite(seconds) || seconds < 0.0 || seconds > kLongestStepSeconds)
        return std::nullopt;
    return int(std::lround(seconds * 1000.0));
}

// Pauses of a stack being worked through: from half a second to three.
constexpr double kPauses[] = {2.0, 1.5, 3.0, 1.2, 2.5, 1.0, 0.5, 2.0, 1.8, 3.0};

} // namespace

bool SessionMoment::Moving() const { return (hand > 0.0 && hand < 1.0) || turn >= 0.0; }

QString CSimulatedSessionScript::Letters(int count) {
    QString script = QStringLiteral("# A stack of letters, each laid on the last by hand.\n");
    for (int i = 1; i <= count; ++i)
        script += QStringLiteral("hand in\nplace %1\nhand out\npause %2\n")
                      .arg(i)
                      .arg(std::max(2.0, kPauses[(i - 1) % std::size(kPauses)]));
    return script;
}

QString CSimulatedSessionScript::Book(int pages, bool spreads) {
    QString script = spreads ? QStringLiteral("# An open book, turned by hand.\nbook\nspreads\nplace 1\npause 2\n")
                             : QStringLiteral("# A book, its pages turned by hand.\nbook\nplace 1\npause 2\n");
    for (int i = 2; i <= pages; ++i)
        script += QStringLiteral("hand in 0.5\nturn %1\nhand out 0.5\npause %2\n")
                      .arg(i)
                      .arg(std::max(2.0, kPauses[(i - 1) % std::size(kPauses)]));
    return script;
}

std::optional<CSimulatedSessionScript> CSimulatedSessionScript::BuiltIn(const QString& name) {
    QString error;
    if (name == u"letters10")
        return Parse(Letters(10), error);
    if (name == u"book12")
        return Parse(Book(12), error);
    if (name == u"spreads12")
        return Parse(Book(12, true), error);
    return std::nullopt;
}

std::optional<CSimulatedSessionScript> CSimulatedSessionScript::FromValue(const QString& value, QString& error) {
    if (auto builtIn = BuiltIn(value.trimmed().toLower()))
        return builtIn;
    QFile file(value);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        error = QStringLiteral("no built-in session (letters10, book12, spreads12) or readable script \"%1\"").arg(value);
        return std::nullopt;
    }
    // A script is a few lines; anything far larger is not one.
    const QByteArray text = file.read(1 << 20);
    return Parse(QString::fromUtf8(text), error);
}

std::optional<CSimulatedSessionScript> CSimulatedSessionScript::Parse(const QString& text, QString& error) {
    CSimulatedSessionScript script;
    const QStringList lines = text.split(u'\n');
    for (int n = 0; n < lines.size(); ++n) {
        const QString line = lines[n].section(u'#', 0, 0).simplified();
        if (line.isEmpty())
            continue;
        const QStringList words = line.split(u' ');
        const QString verb = words[0].toLower();
        const auto fail = [&](const QString& why) {
            error = QStringLiteral("line %1: \"%2\": %3").arg(n + 1).arg(line, why);
            return std::nullopt;
        };
        Step step;
        const auto page = [&](int at) {
            bool ok = false;
            const int value = at < words.size() ? words[at].toInt(&ok) : 0;
            return ok && value >= 1 && value <= 9999 ? value : 0;
        };
        const auto seconds = [&](int at, int fallback) -> std::optional<int> {
            return at < words.size() ? ReadSeconds(words[at]) : std::optional<int>(fallback);
        };
        std::optional<int> duration = 0;
        std::size_t expected = 1;
        if (verb == u"book" || verb == u"spreads") {
            script.book = true;
            script.spreads = script.spreads || verb == u"spreads";
            if (words.size() != 1)
                return fail(QStringLiteral("takes nothing after it"));
            continue;
        } else if (verb == u"place") {
            step.kind = Step::Place;
            step.page = page(1);
            if (step.page == 0)
                return fail(QStringLiteral("a page number from 1 is missing"));
            expected = 2;
        } else if (verb == u"remove") {
            step.kind = Step::Remove;
        } else if (verb == u"hand" && words.size() >= 2 && (words[1] == u"in" || words[1] == u"out")) {
            step.kind = words[1] == u"in" ? Step::HandIn : Step::HandOut;
            duration = seconds(2, kHandMilliseconds);
            expected = words.size() > 2 ? 3 : 2;
        } else if (verb == u"turn") {
            step.kind = Step::Turn;
            step.page = page(1);
            if (step.page == 0)
                return fail(QStringLiteral("a page number from 1 is missing"));
            duration = seconds(2, kTurnMilliseconds);
            expected = words.size() > 2 ? 3 : 2;
        } else if (verb == u"pause" && words.size() == 2) {
            step.kind = Step::Pause;
            duration = seconds(1, 0);
            expected = 2;
        } else {
            return fail(QStringLiteral("not a step (book, spreads, place N, remove, hand in|out [S], turn N [S], pause S)"));
        }
        if (!duration)
            return fail(QStringLiteral("seconds from 0 to 3600 are expected"));
        if (std::size_t(words.size()) != expected)
            return fail(QStringLiteral("too many words"));
        step.milliseconds = *duration;
        script.steps.push_back(step);
    }
    if (script.steps.empty()) {
        error = QStringLiteral("the session has no steps");
        return std::nullopt;
    }
    return script;
}

std::int64_t CSimulatedSessionScript::Length() const {
    std::int64_t total = 0;
    for (const Step& step : steps)
        total += step.milliseconds;
    return total;
}

SessionMoment CSimulatedSessionScript::At(std::int64_t milliseconds) const {
    SessionMoment moment;
    moment.book = book;
    std::int64_t start = 0;
    for (const Step& step : steps) {
        const std::int64_t end = start + step.milliseconds;
        const bool during = milliseconds >= start && milliseconds < end;
        const double progress = during ? double(milliseconds - start) / double(step.milliseconds) : 1.0;
        switch (step.kind) {
        case Step::Place:
            moment.page = step.page;
            break;
        case Step::Remove:
            moment.page = 0;
            break;
        case Step::HandIn:
            moment.hand = std::max(moment.hand, progress);
            break;
        case Step::HandOut:
            moment.hand = during ? std::min(moment.hand, 1.0 - progress) : 0.0;
            break;
        case Step::Turn:
            if (during) {
                moment.previousPage = moment.page;
                moment.turn = progress;
            }
            moment.page = step.page;
            break;
        case Step::Pause:
            break;
        }
        if (during || milliseconds < start)
            return moment;
        start = end;
    }
    return moment;
}
