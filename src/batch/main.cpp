#include "batch/BatchOptions.h"
#include "batch/BatchProgress.h"
#include "batch/BatchRun.h"
#include "batch/BatchTexts.h"
#include "config/ConfigFile.h"
#include "platform/resources/ResourceModule.h"
#include "shell/ConfigLocation.h"
#include "shell/LanguageTable.h"

#include <QCoreApplication>
#include <QStandardPaths>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace {

// The signals that end a run early: the first lets it finish the file it is writing and stop,
// a second one ends the process at once. They are blocked in every thread (those started
// later inherit the mask; the engine's helper processes start with a clear one) and taken on a
// thread of their own, which only records the first; SIGUSR1 ends that thread.
class CEndingSignals {
public:
    CEndingSignals() {
        sigemptyset(&set);
        for (int number : {SIGINT, SIGTERM, SIGHUP, SIGUSR1})
            sigaddset(&set, number);
        pthread_sigmask(SIG_BLOCK, &set, nullptr);
        watcher = std::thread([this] {
            for (;;) {
                int number = 0;
                if (sigwait(&set, &number) != 0)
                    continue;
                if (number == SIGUSR1)
                    return;
                int none = 0;
                if (!received.compare_exchange_strong(none, number))
                    std::_Exit(128 + number);
            }
        });
    }
    ~CEndingSignals() {
        pthread_kill(watcher.native_handle(), SIGUSR1);
        watcher.join();
    }
    CEndingSignals(const CEndingSignals&) = delete;
    CEndingSignals& operator=(const CEndingSignals&) = delete;

    // The first ending signal's number; 0 while none came.
    const std::atomic<int>& Received() const { return received; }

private:
    sigset_t set;
    std::atomic<int> received{0};
    std::thread watcher;
};

void PrintLine(std::FILE* stream, const QString& text) {
    std::fputs((text + u'\n').toLocal8Bit().constData(), stream);
}

int UsageError(const QString& error) {
    PrintLine(stderr, QStringLiteral("tessel-batch: ") + error);
    PrintLine(stderr, BatchUsageHint());
    return 2;
}

} // namespace

int main(int argc, char* argv[]) {
    // A file size limit then makes a write fail with its error instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    CEndingSignals endingSignals;
    const std::atomic<int>& received = endingSignals.Received();

    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Local AppWizard-Generated Applications"));
    QCoreApplication::setApplicationName(QStringLiteral("Tessel"));

    // Before the configuration is read, so these answer whatever state it is in: in English.
    const BatchCommandLine line = ParseBatchCommandLine(QCoreApplication::arguments().mid(1));
    switch (line.request) {
    case BatchCommandLine::Request::Help:
        std::fputs(BatchUsageText().toLocal8Bit().constData(), stdout);
        return 0;
    case BatchCommandLine::Request::Version:
        std::fputs("tessel-batch " TESSEL_VERSION "\n", stdout);
        return 0;
    case BatchCommandLine::Request::UsageError:
        return UsageError(line.error);
    case BatchCommandLine::Request::Run:
        break;
    }

    // The window's configuration, read as it reads it; nothing is written back.
    const QString programFolder = QCoreApplication::applicationDirPath() + u'/';
    const QString userData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    const QString configPath = ConfigPathToRead(programFolder, userData);
    CConfigFile config;
    if (!config.Load(configPath)) {
        PrintLine(stderr, QStringLiteral("tessel-batch: failed to load config file %1").arg(configPath));
        return 1;
    }
    const QString shippedPath = programFolder + QStringLiteral("config/config.cfg");
    if (configPath != shippedPath) {
        // Keys a newer shipped file brings, which the window would add to the user's copy.
        CConfigFile shipped;
        if (shipped.Load(shippedPath))
            config.AddMissingFrom(shipped);
    }
    const QString code = config.GetString(QStringLiteral("NORMAL"), QStringLiteral("language"));
    const LanguageRow* row = LanguageTable::FindByCode(code);
    CResourceModule module;
    if (!row || !module.Load(programFolder + QLatin1String(row->module))) {
        PrintLine(stderr, QStringLiteral("tessel-batch: failed to load resource for language \"%1\"").arg(code));
        return 1;
    }

    BatchEnvironment environment;
    environment.programFolder = programFolder;
    environment.config = &config;
    environment.languageCode = code;
    environment.languageIndex = row->index;
    environment.loadString = [&module](int id) { return module.String(id); };
    environment.interrupt = &received;

    const CBatchProgress::Style style = line.options.quiet     ? CBatchProgress::Style::Quiet
                                        : ::isatty(STDERR_FILENO) ? CBatchProgress::Style::Terminal
                                                                  : CBatchProgress::Style::Lines;
    CBatchProgress progress(stderr, style, environment.loadString);
    const BatchResult result = RunBatch(line.options, environment, progress);
    if (!result.usageError.isEmpty())
        return UsageError(result.usageError);
    if (result.interrupted || received.load() != 0) {
        progress.Failure(module.String(BatchTexts::kInterrupted));
        return 128 + (received.load() != 0 ? received.load() : SIGINT);
    }
    if (!line.options.quiet || result.failed > 0)
        progress.Note(module.String(BatchTexts::kSummary)
                          .arg(QString::number(result.completed), QString::number(result.pictures),
                               QString::number(result.failed)));
    return result.failed > 0 || result.outputFailed ? 1 : 0;
}
