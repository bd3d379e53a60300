// Several real copies of Tessel started at the same moment, as a file manager does when the
// user opens several pictures with it: one runs, and every other one hands its picture over.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The program folder laid out afresh, so the copies write nothing into the build's one.
// Executables and libraries are linked rather than copied where the file system allows.
bool CopyProgramFolder(const QString& from, const QString& to) {
    bool ok = QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QString target = to + "/" + QDir(from).relativeFilePath(it.filePath());
        QDir().mkpath(QFileInfo(target).path());
        const QFileInfo info(it.filePath());
        if (info.isSymLink()) {
            ok = QFile::link(info.symLinkTarget(), target) && ok;
        } else if (info.isExecutable() && info.size() > (1 << 20)) {
            ok = (::link(QFile::encodeName(it.filePath()).constData(), QFile::encodeName(target).constData()) == 0 ||
                  QFile::copy(it.filePath(), target)) &&
                 ok;
        } else {
            ok = QFile::copy(it.filePath(), target) && ok;
        }
    }
    return ok;
}

TEST(SimultaneousStart, EveryPictureOfCopiesStartedTogetherArrives) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString program = root.filePath("program");
    ASSERT_TRUE(CopyProgramFolder(qEnvironmentVariable("TESSEL_PROGRAM_DIR"), program));
    ASSERT_TRUE(QFileInfo(program + "/Tessel").isExecutable());
    const QString runtime = root.filePath("runtime");
    ASSERT_TRUE(QDir().mkpath(runtime));
    ASSERT_EQ(::chmod(QFile::encodeName(runtime).constData(), 0700), 0);
    ASSERT_TRUE(QDir().mkpath(root.filePath("home")));

    constexpr int kCopies = 5;
    QStringList pictures;
    ASSERT_TRUE(QDir().mkpath(root.filePath("pictures")));
    for (int i = 0; i < kCopies; ++i) {
        QImage picture(32, 24, QImage::Format_RGB32);
        picture.fill(qRgb(40 * i, 200, 255 - 40 * i));
        pictures << root.filePath(QStringLiteral("pictures/page %1.png").arg(i));
        ASSERT_TRUE(picture.save(pictures.back()));
    }

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", root.filePath("home"));
    environment.insert("XDG_RUNTIME_DIR", runtime);
    environment.insert("XDG_CONFIG_HOME", root.filePath("home/.config"));
    environment.insert("XDG_DATA_HOME", root.filePath("home/.local/share"));
    environment.insert("XDG_CACHE_HOME", root.filePath("home/.cache"));
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("TESSEL_SIMULATED_CAMERA", "1");

    std::vector<std::unique_ptr<QProcess>> copies;
    for (const QString& picture : pictures) {
        auto copy = std::make_unique<QProcess>();
        copy->setProcessEnvironment(environment);
        copy->setProcessChannelMode(QProcess::MergedChannels);
        copy->start(program + "/Tessel", {picture});
        copies.push_back(std::move(copy));
    }
    for (const auto& copy : copies)
        ASSERT_TRUE(copy->waitForStarted(10000));

    // Every copy but the one that runs ends once the running copy has taken its picture; a
    // copy that gave up would show its refusal and wait for an answer that never comes.
    const auto ended = [&] {
        int count = 0;
        for (const auto& copy : copies)
            count += copy->state() == QProcess::NotRunning ? 1 : 0;
        return count;
    };
    QDeadlineTimer deadline(120000);
    while (ended() < kCopies - 1 && !deadline.hasExpired()) {
        for (const auto& copy : copies)
            copy->waitForFinished(20);
    }
    int handedOver = 0;
    for (std::size_t i = 0; i < copies.size(); ++i) {
        QProcess& copy = *copies[i];
        if (copy.state() != QProcess::NotRunning)
            continue;
        const bool cleanHandOver = copy.exitStatus() == QProcess::NormalExit && copy.exitCode() == 0;
        EXPECT_TRUE(cleanHandOver) << pictures[int(i)].toStdString() << ": " << copy.readAll().toStdString();
        handedOver += cleanHandOver ? 1 : 0;
    }
    EXPECT_EQ(handedOver, kCopies - 1);
    EXPECT_EQ(ended(), kCopies - 1) << "exactly one copy keeps running";

    for (const auto& copy : copies) {
        if (copy->state() != QProcess::NotRunning) {
            copy->kill();
            copy->waitForFinished(10000);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
