// The command line as it is read, and the small pieces of wording and engine settings the run
// is made of.
#include "batch/BatchOptions.h"
#include "batch/BatchProgress.h"
#include "batch/BatchRun.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

// One argument list mixes "--name=value" with "--name value", so each form is read beside the
// other. After a bare "--" every argument is a picture even when it begins with dashes, which is
// why "--b.jpg" ends up among the inputs and not as an unknown option.
TEST(BatchOptionsTest, ValuesAreTakenInBothSpellings) {
    const BatchCommandLine line = ParseBatchCommandLine(
        {QStringLiteral("--pdf"), QStringLiteral("out.pdf"), QStringLiteral("--jobs=3"), QStringLiteral("--languages"),
         QStringLiteral("deu+eng,deu"), QStringLiteral("--mode=2"), QStringLiteral("--turn"), QStringLiteral("1"),
         QStringLiteral("--format=PNG"), QStringLiteral("--quality=70"), QStringLiteral("--resolution=200"),
         QStringLiteral("--naming=date"), QStringLiteral("--first-number=-4"), QStringLiteral("--camera=4"),
         QStringLiteral("--page-size=A4"), QStringLiteral("a.jpg"), QStringLiteral("--"), QStringLiteral("--b.jpg")});
    // Stops here when the line is refused, since the options checked below would then mean
    // nothing; the parser's own message is printed as the reason.
    ASSERT_EQ(line.request, BatchCommandLine::Request::Run) << line.error.toStdString();
    const BatchOptions& options = line.options;
    EXPECT_EQ(options.pdfFile, QStringLiteral("out.pdf"));
    EXPECT_EQ(options.jobs, 3);
    // "deu+eng,deu" uses both separators and repeats a name: the repeat is dropped and the first
    // place is kept, giving deu, eng.
    EXPECT_EQ(options.languages, QStringList({QStringLiteral("deu"), QStringLiteral("eng")}));
    EXPECT_EQ(options.mode, 2);
    EXPECT_EQ(options.turn, 1);
    // The value was typed as "PNG"; formats are kept in lower case.
    EXPECT_EQ(options.format, QStringLiteral("png"));
    EXPECT_EQ(options.quality, 70);
    EXPECT_EQ(options.resolution, 200);
    EXPECT_EQ(options.naming, BatchOptions::Naming::DateTime);
    // A negative number is a valid value here, and its leading dash does not make it an option.
    EXPECT_EQ(options.firstNumber, -4);
    EXPECT_EQ(options.cameraModel, 4);
    EXPECT_EQ(options.pageName, QStringLiteral("A4"));
    EXPECT_EQ(options.inputs, QStringList({QStringLiteral("a.jpg"), QStringLiteral("--b.jpg")}));
    // Nothing on the line mentions these three, so they show the defaults: recognition, the text
    // layer and the photograph steps are on until an option turns them off.
    EXPECT_TRUE(options.recognise);
    EXPECT_TRUE(options.textLayer);
    EXPECT_TRUE(options.process);
}

TEST(BatchOptionsTest, UsageErrorsSayWhatIsWrong) {
    // Each row is a whole command line with one thing wrong. Rows about a bad value also carry an
    // output and a picture, so the complaint can only come from the value itself. In the last row
    // "--pdf" stands at the very end, where no argument is left to serve as its value.
    const struct {
        QStringList arguments;
        const char* says;
    } cases[] = {
        {{QStringLiteral("--pdf=x.pdf")}, "no picture"},
        {{QStringLiteral("a.jpg")}, "nothing to write"},
        {{QStringLiteral("--pdf=x.pdf"), QStringLiteral("--jobs=many"), QStringLiteral("a.jpg")}, "--jobs"},
        {{QStringLiteral("--pdf=x.pdf"), QStringLiteral("--quality=101"), QStringLiteral("a.jpg")}, "--quality"},
        {{QStringLiteral("--pdf=x.pdf"), QStringLiteral("--format=gif"), QStringLiteral("a.jpg")}, "--format"},
        {{QStringLiteral("--pdf=x.pdf"), QStringLiteral("--naming=random"), QStringLiteral("a.jpg")}, "--naming"},
        {{QStringLiteral("--pdf=x.pdf"), QStringLiteral("--name=a/b"), QStringLiteral("a.jpg")}, "--name"},
        {{QStringLiteral("--pdf=x.pdf"), QStringLiteral("--languages=eng+"), QStringLiteral("a.jpg")}, "language name"},
        {{QStringLiteral("--text=t.txt"), QStringLiteral("--no-recognition"), QStringLiteral("a.jpg")}, "--no-recognition"},
        {{QStringLiteral("--pdf=x.pdf"), QStringLiteral("--frob"), QStringLiteral("a.jpg")}, "unknown option --frob"},
        {{QStringLiteral("a.jpg"), QStringLiteral("--pdf")}, "--pdf needs a value"},
    };
    for (const auto& c : cases) {
        const BatchCommandLine line = ParseBatchCommandLine(c.arguments);
        EXPECT_EQ(line.request, BatchCommandLine::Request::UsageError) << c.arguments.join(u' ').toStdString();
        // Only a fragment of the message is compared, so the wording around it may change as long
        // as the option or the fault is still named.
        EXPECT_TRUE(line.error.contains(QLatin1String(c.says))) << line.error.toStdString();
    }
    // This line has no picture, which is an error in the first row above; asking for help goes
    // before that check.
    EXPECT_EQ(ParseBatchCommandLine({QStringLiteral("--pdf=x.pdf"), QStringLiteral("-h")}).request,
              BatchCommandLine::Request::Help);
    EXPECT_EQ(ParseBatchCommandLine({QStringLiteral("--version")}).request, BatchCommandLine::Request::Version);
}

// Data names or shown names, each once; which of them are installed the run finds out.
TEST(BatchOptionsTest, LanguageListsAreNamesJoinedByPlusOrComma) {
    // Both variables are used again by the later calls. The second result holds only its own
    // names, so a successful call replaces what the list held before.
    QStringList languages;
    QString error;
    EXPECT_TRUE(ParseLanguageList(QStringLiteral("chi_sim+eng"), languages, error));
    EXPECT_EQ(languages, QStringList({QStringLiteral("chi_sim"), QStringLiteral("eng")}));
    // The space after the comma is trimmed, while the space and brackets inside "Chinese
    // (Simplified)" belong to the name. The second "German" is dropped.
    EXPECT_TRUE(ParseLanguageList(QStringLiteral("German, Chinese (Simplified)+German"), languages, error));
    EXPECT_EQ(languages, QStringList({QStringLiteral("German"), QStringLiteral("Chinese (Simplified)")}));
    // A separator with no name before or after it is refused, and so are names holding a path or a
    // control character.
    for (const char* wrong : {"", "eng+", "+eng", "eng,,deu", "../eng", "de\x01u"})
        EXPECT_FALSE(ParseLanguageList(QLatin1String(wrong), languages, error)) << wrong;
}

TEST(BatchOptionsTest, TheEngineConfigurationGetsTheRunsHelpers) {
    // The text has its own "parallel = 4" and no line break at its end. The run's value is added
    // as a new last line with the break put in first, and the configured line stays where it was.
    const QString configured = QStringLiteral("languages.en = eng\nmode1.languages = ui\nparallel = 4");
    EXPECT_EQ(EngineConfigText(configured, 6), configured + QStringLiteral("\nparallel = 6\n"));
    // More helpers than the engine takes are cut.
    EXPECT_EQ(EngineConfigText(configured, 64), configured + QStringLiteral("\nparallel = 16\n"));
}

TEST(BatchOptionsTest, ShownNamesAndProgressStayOnOneLine) {
    // Line breaks, tabs and control characters become visible escapes; plain spaces and letters
    // such as ü pass unchanged.
    EXPECT_EQ(ShownName(QStringLiteral("a\nb\tc\x01 d ü")), QStringLiteral("a\\nb\\tc\\x01 d ü"));
    EXPECT_EQ(CBatchProgress::Duration(7), QStringLiteral("0:07"));
    EXPECT_EQ(CBatchProgress::Duration(65), QStringLiteral("1:05"));
    // 3723 seconds are 1 hour, 2 minutes and 3 seconds. The hour appears only when there is one,
    // and the minutes are then padded to two digits.
    EXPECT_EQ(CBatchProgress::Duration(3723), QStringLiteral("1:02:03"));
    // Stands in for the string table and gives the same pattern for every id, so the test depends
    // on the order of the five values and not on the program's wording.
    const auto strings = [](int) { return QStringLiteral("%1: %2 of %3, %4 a second, %5 left"); };
    // With nothing done and no time passed there is no speed to work out, so dashes take the place
    // of the rate and the time left.
    EXPECT_EQ(CBatchProgress::ProgressLine(strings, QStringLiteral("Pictures"), 0, 10, 0),
              QStringLiteral("Pictures: 0 of 10, - a second, - left"));
    // 4 in 2 s: 2 a second, 6 to go take 3 s.
    EXPECT_EQ(CBatchProgress::ProgressLine(strings, QStringLiteral("Pictures"), 4, 10, 2000),
              QStringLiteral("Pictures: 4 of 10, %1 a second, 0:03 left").arg(QLocale::system().toString(2.0, 'f', 1)));
}

} // namespace
