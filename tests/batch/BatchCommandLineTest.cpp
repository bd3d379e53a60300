// tessel-batch as a user runs it: the program folder's executable with its engine, language
// modules and configuration; real recognition of photographed pages, the exit codes, a
// signal in the middle of a run, a file size limit, and a list cut in two whose PDFs, joined,
// are the PDF of one run.
#include "BatchPictures.h"
#include "PdfTools.h"

#include "document/picture/PictureBuffer.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

namespace {

struct Outcome {
    int exitCode = -1;
    QString out;
    QString err;
};

class BatchCommandLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scratch.isValid());
        program = qEnvironmentVariable("TESSEL_PROGRAM_DIR") + QStringLiteral("/tessel-batch");
        ASSERT_TRUE(QFileInfo(program).isExecutable()) << program.toStdString();
    }

    QString Path(const QString& name) const { return scratch.filePath(name); }

    QProcessEnvironment Environment() const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // No user data of the person running the tests: the program folder's configuration.
        environment.insert(QStringLiteral("HOME"), Path(QStringLiteral("home")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), Path(QStringLiteral("home/data")));
        environment.insert(QStringLiteral("TMPDIR"), Path(QStringLiteral("tmp")));
        QDir().mkpath(Path(QStringLiteral("tmp")));
        return environment;
    }

    Outcome Run(const QStringList& arguments, const QString& shell = QString()) {
        QProcess process;
        process.setProcessEnvironment(Environment());
        if (shell.isEmpty()) {
            process.start(program, arguments);
        } else {
            // sh -c '<shell>; exec "$0" "$@"' program arguments...
            process.start(QStringLiteral("/bin/sh"),
                          QStringList{QStringLiteral("-c"), shell + QStringLiteral("; exec \"$0\" \"$@\""), program} + arguments);
        }
        EXPECT_TRUE(process.waitForStarted(30000));
        EXPECT_TRUE(process.waitForFinished(480000));
        Outcome outcome;
        outcome.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        outcome.out = QString::fromLocal8Bit(process.readAllStandardOutput());
        outcome.err = QString::fromLocal8Bit(process.readAllStandardError());
        return outcome;
    }

    QStringList DeskPhotos(int count, const QString& folder) {
        QDir().mkpath(Path(folder));
        QStringList paths;
        for (int i = 0; i < count; ++i) {
            paths << Path(QStringLiteral("%1/photo %2.jpg").arg(folder).arg(i, 3, 10, QChar(u'0')));
            EXPECT_TRUE(BatchPictures::WriteDeskPhoto(paths.back(), i));
        }
        return paths;
    }

    QStringList Files(const QString& folder) const { return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    QTemporaryDir scratch;
    QString program;
};

TEST_F(BatchCommandLineTest, HelpVersionAndUsageErrors) {
    Outcome help = Run({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("Usage: tessel-batch"))) << help.out.toStdString();
    Outcome version = Run({QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.out.startsWith(QStringLiteral("tessel-batch "))) << version.out.toStdString();

    const QString photo = DeskPhotos(1, QStringLiteral("in")).value(0);
    const QStringList wrong[] = {
        {QStringLiteral("--frobnicate"), QStringLiteral("--pdf"), Path(QStringLiteral("x.pdf")), photo},
        {photo},                                                              // nothing to write
        {QStringLiteral("--pdf")},                                            // a value missing
        {QStringLiteral("--jobs=0"), QStringLiteral("--pdf=x.pdf"), photo},  // out of range
        {QStringLiteral("--mode=3"), QStringLiteral("--pdf=x.pdf"), photo},
        {QStringLiteral("--languages=Deutsch"), QStringLiteral("--pdf=x.pdf"), photo},
        {QStringLiteral("--languages=eng+xx_none"), QStringLiteral("--pdf=x.pdf"), photo}, // not installed
        {QStringLiteral("--no-recognition"), QStringLiteral("--text-folder=t"), photo},
        {QStringLiteral("--page-size=Letterish"), QStringLiteral("--pdf=x.pdf"), photo}, // not in PAGE_SIZE
    };
    for (const QStringList& arguments : wrong) {
        const Outcome outcome = Run(arguments);
        EXPECT_EQ(outcome.exitCode, 2) << arguments.join(u' ').toStdString() << "\n" << outcome.err.toStdString();
        EXPECT_TRUE(outcome.err.startsWith(QStringLiteral("tessel-batch: "))) << outcome.err.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("x.pdf"))));
}

TEST_F(BatchCommandLineTest, SomeFailedIsExitOneWithEachNamedAndTheOthersDone) {
    const QStringList photos = DeskPhotos(2, QStringLiteral("in"));
    const QString corrupt = Path(QStringLiteral("in/corrupt.jpg"));
    {
        QFile file(corrupt);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("\xff\xd8\xff\xe0 not really");
    }
    const QString out = Path(QStringLiteral("out"));
    const Outcome outcome =
        Run({QStringLiteral("--no-recognition"), QStringLiteral("--pictures-folder"), out, photos[0], corrupt, photos[1]});
    EXPECT_EQ(outcome.exitCode, 1) << outcome.err.toStdString();
    EXPECT_TRUE(outcome.err.contains(corrupt + QStringLiteral(": cannot be read"))) << outcome.err.toStdString();
    EXPECT_EQ(Files(out).size(), 2);
    // Not a terminal: a plain line per picture.
    EXPECT_TRUE(outcome.err.contains(QStringLiteral("Pictures 3 of 3: ") + photos[1])) << outcome.err.toStdString();

    const Outcome quiet = Run({QStringLiteral("--quiet"), QStringLiteral("--no-recognition"),
                               QStringLiteral("--pictures-folder"), out, photos[0], photos[1]});
    EXPECT_EQ(quiet.exitCode, 0);
    EXPECT_TRUE(quiet.err.isEmpty()) << quiet.err.toStdString();
}

TEST_F(BatchCommandLineTest, ACtrlCInTheMiddleLeavesOnlyWholeFiles) {
    const QStringList photos = DeskPhotos(40, QStringLiteral("in"));
    const QString out = Path(QStringLiteral("out"));
    QProcess process;
    process.setProcessEnvironment(Environment());
    process.start(program, QStringList{QStringLiteral("--no-recognition"), QStringLiteral("--jobs=1"),
                                       QStringLiteral("--format=png"), QStringLiteral("--pictures-folder"), out,
                                       QStringLiteral("--pdf"), Path(QStringLiteral("all.pdf"))} +
                               photos);
    ASSERT_TRUE(process.waitForStarted(30000));
    QDeadlineTimer deadline(120000);
    while (Files(out).filter(QStringLiteral(".png")).isEmpty() && !deadline.hasExpired() &&
           process.state() == QProcess::Running)
        process.waitForFinished(20);
    ASSERT_EQ(process.state(), QProcess::Running) << "the run ended before it could be interrupted";
    ::kill(pid_t(process.processId()), SIGINT);
    ASSERT_TRUE(process.waitForFinished(120000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 128 + SIGINT) << process.readAllStandardError().toStdString();
    const QStringList written = Files(out);
    EXPECT_LT(written.size(), photos.size());
    for (const QString& name : written) {
        // Every file under its final name, none half written, no temporary left beside them.
        EXPECT_TRUE(name.endsWith(QStringLiteral(".png"))) << name.toStdString();
        CPictureBuffer picture;
        EXPECT_TRUE(picture.Load(out + u'/' + name, kPictureTypePng)) << name.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("all.pdf"))));
    EXPECT_TRUE(Files(Path(QStringLiteral("tmp"))).isEmpty()) << Files(Path(QStringLiteral("tmp"))).join(u' ').toStdString();
}

TEST_F(BatchCommandLineTest, AFullDiskFailsEveryPictureWithoutAHalfFile) {
    const QStringList photos = DeskPhotos(2, QStringLiteral("in"));
    const QString out = Path(QStringLiteral("out"));
    // A file size limit stands in for a full disk, for root as for anyone: a write past it
    // fails with "File too large" (the program ignores the signal that would end it instead).
    const Outcome outcome = Run(QStringList{QStringLiteral("--no-recognition"), QStringLiteral("--format=bmp"),
                                            QStringLiteral("--pictures-folder"), out, QStringLiteral("--pdf"),
                                            Path(QStringLiteral("all.pdf"))} +
                                    photos,
                                QStringLiteral("ulimit -f 64"));
    EXPECT_EQ(outcome.exitCode, 1) << outcome.err.toStdString();
    for (const QString& photo : photos)
        EXPECT_TRUE(outcome.err.contains(photo + QStringLiteral(": ")) && outcome.err.contains(QStringLiteral("File too large")))
            << outcome.err.toStdString();
    EXPECT_TRUE(Files(out).isEmpty()) << Files(out).join(u' ').toStdString();
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("all.pdf"))));
}

// A disk that fills up half-way, as a small tmpfs of the run's own (a private mount
// namespace, so nobody else sees it): the pictures and the PDF that fit are written whole, the
// others are named with the reason, and nothing half written or temporary is left on it.
TEST_F(BatchCommandLineTest, ADiskThatFillsUpKeepsWhatFitsWholeAndNamesTheRest) {
    const QStringList photos = DeskPhotos(3, QStringLiteral("in"));
    const struct {
        const char* what;
        int kib;
        QStringList options;
        int picturesWritten; // -1: no pictures asked for
        bool pdfWritten;
    } cases[] = {
        // An unprocessed 480 x 360 BMP takes some 507 KiB: one fits, the next two do not; the
        // PDF of the one written fits beside it.
        {"pictures", 800, {QStringLiteral("--unprocessed"), QStringLiteral("--format=bmp"), QStringLiteral("--pictures-folder"),
                           QStringLiteral("pictures")}, 1, true},
        // Three photographs of some 20 KiB each make a PDF larger than the disk.
        {"pdf", 32, {QStringLiteral("--unprocessed")}, -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString disk = Path(QStringLiteral("disk-%1").arg(QLatin1String(c.what)));
        const QString left = disk + QStringLiteral("-left"); // what the run left on the disk
        QDir().mkpath(disk);
        QDir().mkpath(left);
        QStringList arguments = {QStringLiteral("--no-recognition"), QStringLiteral("--naming=input")};
        for (const QString& option : c.options)
            arguments << (option == u"pictures" ? disk + QStringLiteral("/pictures") : option);
        arguments << QStringLiteral("--pdf") << disk + QStringLiteral("/all.pdf");
        arguments += photos;

        // unshare [--user --map-root-user] --mount sh -c '<mount, run, copy out>' sh DISK LEFT program ARGS
        QStringList command;
        if (::geteuid() != 0)
            command << QStringLiteral("--user") << QStringLiteral("--map-root-user");
        command << QStringLiteral("--mount") << QStringLiteral("/bin/sh") << QStringLiteral("-c")
                << QStringLiteral("mount -t tmpfs -o size=%1k tessel-test \"$1\" || exit 99; disk=$1; left=$2; shift 2; "
                                  "\"$@\"; code=$?; cp -a \"$disk\"/. \"$left\"/ || exit 98; exit $code")
                       .arg(c.kib)
                << QStringLiteral("sh") << disk << left << program;
        QProcess process;
        process.setProcessEnvironment(Environment());
        process.start(QStringLiteral("unshare"), command + arguments);
        ASSERT_TRUE(process.waitForStarted(30000));
        ASSERT_TRUE(process.waitForFinished(480000));
        const QString err = QString::fromLocal8Bit(process.readAllStandardError());
        if (process.exitCode() == 99 || err.startsWith(QStringLiteral("unshare:")))
            GTEST_SKIP() << "this machine gives no private tmpfs: " << err.toStdString();
        ASSERT_NE(process.exitCode(), 98) << err.toStdString();
        EXPECT_EQ(process.exitCode(), 1) << err.toStdString();

        // Every failure told with the disk's own reason, one line each.
        EXPECT_TRUE(err.contains(QStringLiteral("No space left on device"))) << err.toStdString();
        const QStringList pictures = Files(left + QStringLiteral("/pictures"));
        if (c.picturesWritten >= 0) {
            ASSERT_EQ(pictures.size(), c.picturesWritten) << pictures.join(u' ').toStdString();
            for (int i = c.picturesWritten; i < photos.size(); ++i)
                EXPECT_TRUE(err.contains(photos[i] + QStringLiteral(": ") + disk + QStringLiteral("/pictures/photo ")))
                    << i << ": " << err.toStdString();
        }
        for (const QString& name : pictures) {
            EXPECT_FALSE(name.startsWith(u'.')) << "a temporary file was left: " << name.toStdString();
            CPictureBuffer picture;
            EXPECT_TRUE(picture.Load(left + QStringLiteral("/pictures/") + name, kPictureTypeBmp)) << name.toStdString();
        }
        const QStringList top = Files(left);
        EXPECT_EQ(top.contains(QStringLiteral("all.pdf")), c.pdfWritten) << top.join(u' ').toStdString();
        for (const QString& name : top)
            EXPECT_FALSE(name.startsWith(u'.')) << "a temporary file was left: " << name.toStdString();
        if (c.pdfWritten)
            EXPECT_EQ(PdfTools::RenderedPages(left + QStringLiteral("/all.pdf")), c.picturesWritten);
        else
            EXPECT_TRUE(err.contains(disk + QStringLiteral("/all.pdf"))) << err.toStdString();
    }
}

// The real engine on photographed pages: texts, one combined text and a searchable PDF, and a
// list cut in two, run in two chunks (one job each) and joined with qpdf, gives the same
// pages, words and texts as one run on every core.
TEST_F(BatchCommandLineTest, TwoChunksJoinedAreTheSameAsOneRun) {
    QDir().mkpath(Path(QStringLiteral("photos")));
    QStringList photos;
    for (int i = 0; i < 3; ++i) {
        photos << Path(QStringLiteral("photos/page %1.jpg").arg(i));
        ASSERT_TRUE(BatchPictures::WriteTextPhoto(photos.back(), 11 + i));
    }
    const QString configPath = qEnvironmentVariable("TESSEL_PROGRAM_DIR") + QStringLiteral("/config/config.cfg");
    const QByteArray configBefore = QCryptographicHash::hash(BatchPictures::Bytes(configPath), QCryptographicHash::Sha256);

    const QStringList common = {QStringLiteral("--naming=input"), QStringLiteral("--languages=eng")};
    const Outcome whole = Run(common + QStringList{QStringLiteral("--pdf"), Path(QStringLiteral("whole.pdf")),
                                                   QStringLiteral("--text-folder"), Path(QStringLiteral("texts")),
                                                   QStringLiteral("--text"), Path(QStringLiteral("whole.txt"))} +
                              photos);
    ASSERT_EQ(whole.exitCode, 0) << whole.err.toStdString();
    const Outcome first = Run(common + QStringList{QStringLiteral("--jobs=1"), QStringLiteral("--pdf"),
                                                   Path(QStringLiteral("part1.pdf")), QStringLiteral("--text-folder"),
                                                   Path(QStringLiteral("chunk-texts"))} +
                              photos.mid(0, 2));
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    const Outcome second = Run(common + QStringList{QStringLiteral("--jobs=1"), QStringLiteral("--pdf"),
                                                    Path(QStringLiteral("part2.pdf")), QStringLiteral("--text-folder"),
                                                    Path(QStringLiteral("chunk-texts"))} +
                               photos.mid(2));
    ASSERT_EQ(second.exitCode, 0) << second.err.toStdString();

    QProcess qpdf;
    qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--empty"), QStringLiteral("--pages"), Path(QStringLiteral("part1.pdf")),
                                        Path(QStringLiteral("part2.pdf")), QStringLiteral("--"), Path(QStringLiteral("joined.pdf"))});
    ASSERT_TRUE(qpdf.waitForFinished(60000));
    ASSERT_EQ(qpdf.exitCode(), 0) << qpdf.readAllStandardError().toStdString();

    // The words found on the pages, with their places: the same in both.
    const std::vector<PdfTools::WordBox> wholeWords = PdfTools::Words(Path(QStringLiteral("whole.pdf")));
    const std::vector<PdfTools::WordBox> joinedWords = PdfTools::Words(Path(QStringLiteral("joined.pdf")));
    ASSERT_GT(wholeWords.size(), 100u);
    ASSERT_EQ(wholeWords.size(), joinedWords.size());
    for (std::size_t i = 0; i < wholeWords.size(); ++i) {
        EXPECT_EQ(wholeWords[i].page, joinedWords[i].page);
        EXPECT_EQ(wholeWords[i].text, joinedWords[i].text);
        EXPECT_EQ(wholeWords[i].box, joinedWords[i].box);
    }
    EXPECT_EQ(wholeWords.back().page, 2); // pages from 0
    EXPECT_EQ(PdfTools::Text(Path(QStringLiteral("whole.pdf"))), PdfTools::Text(Path(QStringLiteral("joined.pdf"))));
    EXPECT_TRUE(PdfTools::Text(Path(QStringLiteral("whole.pdf"))).contains(QStringLiteral("camera")));

    // One text per picture, named after it, the same whichever run read it; the combined text
    // holds them in order, a form feed apart.
    QStringList texts;
    for (int i = 0; i < 3; ++i) {
        const QString name = QStringLiteral("page %1.txt").arg(i);
        const QByteArray text = BatchPictures::Bytes(Path(QStringLiteral("texts/") + name));
        EXPECT_TRUE(text.contains("camera")) << name.toStdString();
        EXPECT_EQ(text, BatchPictures::Bytes(Path(QStringLiteral("chunk-texts/") + name))) << name.toStdString();
        texts << QString::fromUtf8(text);
    }
    EXPECT_EQ(QString::fromUtf8(BatchPictures::Bytes(Path(QStringLiteral("whole.txt")))), texts.join(u'\f'));

    const QByteArray configAfter = QCryptographicHash::hash(BatchPictures::Bytes(configPath), QCryptographicHash::Sha256);
    EXPECT_EQ(configBefore, configAfter) << "the configuration was changed";
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
