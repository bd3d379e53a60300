// The documents' languages: the installed language data, the names shown for it, the engine
// setting made from names, the dialog's choice with its default and what is stored, and the
// session handing the setting to the engine after every start.
#include "FakeOcrEngine.h"

#include "config/ConfigFile.h"
#include "recognition/DocumentLanguages.h"
#include "recognition/RecognitionSession.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The names table holds one code=name pair per line. It has no entry for pol, so looking that code
// up below has to fall back to Qt's own name.
const QString kGermanNames = QStringLiteral("eng=Englisch\ndeu=Deutsch\nfra=Französisch\njpn=Japanisch\n"
                                            "chi_sim=Chinesisch (vereinfacht)\nchi_tra=Chinesisch (traditionell)");

// ASSERT_TRUE leaves only this helper, so a failed open is reported while the calling test carries
// on. The bytes reach the disk when the QFile goes out of scope, before the caller looks at the
// folder.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Returns the ticked codes in the order of Entries(), which goes by the shown names and not by the
// order in which the languages were chosen.
QStringList Chosen(const CDocumentLanguageChoice& choice) {
    QStringList codes;
    for (const auto& entry : choice.Entries())
        if (entry.chosen)
            codes << entry.code;
    return codes;
}

} // namespace

// Seven names lie in the folder and two survive: eng as a plain file and deu as a link to a file
// elsewhere. eng is created first but expected second, so the result does not follow the order of
// creation.
TEST(DocumentLanguages, InstalledAreTheLanguageFilesAndTheLinksToThem) {
    QTemporaryDir elsewhere, data;
    WriteFile(elsewhere.filePath(QStringLiteral("deu.traineddata")), "model");
    WriteFile(data.filePath(QStringLiteral("eng.traineddata")), "model");
    ASSERT_TRUE(QFile::link(elsewhere.filePath(QStringLiteral("deu.traineddata")), data.filePath(QStringLiteral("deu.traineddata"))));
    // The target was never written, so this link leads nowhere and its language must not be
    // listed.
    ASSERT_TRUE(QFile::link(elsewhere.filePath(QStringLiteral("gone.traineddata")), data.filePath(QStringLiteral("gone.traineddata"))));
    WriteFile(data.filePath(QStringLiteral("osd.traineddata")), "orientation");
    // The name fits but the file has no bytes, which is not enough to count as installed.
    WriteFile(data.filePath(QStringLiteral("empty.traineddata")), "");
    WriteFile(data.filePath(QStringLiteral("notes.txt")), "not a language");
    ASSERT_TRUE(QDir(data.path()).mkdir(QStringLiteral("fra.traineddata"))); // a folder is no data
    EXPECT_EQ(DocumentLanguages::Installed(data.path()), (QStringList{QStringLiteral("deu"), QStringLiteral("eng")}));
    EXPECT_TRUE(DocumentLanguages::Installed(data.filePath(QStringLiteral("missing"))).isEmpty());
}

// Each row is split into names, and the names are matched against the installed codes. The rows
// cover plus and comma as separators, codes in capitals, shown names instead of codes, and
// repeats: deu+deu+Deutsch is one language written three times and gives just deu.
TEST(DocumentLanguages, NamesBecomeTheEngineSettingAndUnknownOnesAreDropped) {
    const QStringList installed = {QStringLiteral("chi_sim"), QStringLiteral("deu"), QStringLiteral("eng"),
                                   QStringLiteral("fra")};
    const CLanguageNames german(kGermanNames);
    struct Case {
        QString text;
        bool germanNames;
        QString setting;
        QStringList dropped;
    } cases[] = {
        {QStringLiteral("eng"), false, QStringLiteral("eng"), {}},
        {QStringLiteral("deu+eng"), false, QStringLiteral("deu+eng"), {}},
        {QStringLiteral("DEU, chi_sim"), false, QStringLiteral("deu+chi_sim"), {}},
        {QStringLiteral("Deutsch, Englisch"), true, QStringLiteral("deu+eng"), {}},
        {QStringLiteral("Chinesisch (vereinfacht)+eng"), true, QStringLiteral("chi_sim+eng"), {}},
        // Without a table Qt's names serve.
        {QStringLiteral("German, french"), false, QStringLiteral("deu+fra"), {}},
        {QStringLiteral("deu+deu+Deutsch"), true, QStringLiteral("deu"), {}},
        {QStringLiteral("klingon+jpn+eng"), true, QStringLiteral("eng"), {QStringLiteral("klingon"), QStringLiteral("jpn")}},
        {QStringLiteral("../eng"), false, QString(), {QStringLiteral("../eng")}},
        {QString(), false, QString(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        QStringList dropped;
        // The setting keeps the order of the text, and what was left out comes back through the
        // last argument. For klingon+jpn+eng that is klingon and jpn: the table does name jpn, but
        // it is not among the installed codes.
        EXPECT_EQ(DocumentLanguages::EngineSetting(DocumentLanguages::SplitNames(c.text), installed,
                                                   c.germanNames ? german : CLanguageNames(), &dropped),
                  c.setting);
        EXPECT_EQ(dropped, c.dropped);
    }
    EXPECT_EQ(german.Name(QStringLiteral("chi_sim")), QStringLiteral("Chinesisch (vereinfacht)"));
    EXPECT_EQ(german.Name(QStringLiteral("pol")), QStringLiteral("Polish")); // not in the table: Qt's
    // Neither the table nor Qt knows this code, so the code itself is shown.
    EXPECT_EQ(german.Name(QStringLiteral("xyz_abc")), QStringLiteral("xyz_abc"));
}

TEST(DocumentLanguages, ChoiceStartsFromTheStoredOrTheInterfaceListAndStoresOnlyAChange) {
    const QStringList installed = {QStringLiteral("deu"), QStringLiteral("eng"), QStringLiteral("fra"),
                                   QStringLiteral("jpn")};
    const CLanguageNames names(kGermanNames);
    struct Case {
        QString interfaceDefault, stored;
        QStringList chosen;
        bool isDefault;
    } cases[] = {
        {QStringLiteral("deu+eng"), QString(), {QStringLiteral("deu"), QStringLiteral("eng")}, true},
        {QStringLiteral("jpn+eng"), QString(), {QStringLiteral("eng"), QStringLiteral("jpn")}, true},
        {QStringLiteral("chi_sim+eng"), QString(), {QStringLiteral("eng")}, true}, // not installed
        {QStringLiteral("deu+eng"), QStringLiteral("fra"), {QStringLiteral("fra")}, false},
        {QStringLiteral("deu+eng"), QStringLiteral("klingon+fra"), {QStringLiteral("fra")}, false},
        {QStringLiteral("deu+eng"), QStringLiteral("klingon"), {QStringLiteral("deu"), QStringLiteral("eng")}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.interfaceDefault + QLatin1Char('|') + c.stored).toStdString());
        const CDocumentLanguageChoice choice(installed, names, c.interfaceDefault, c.stored);
        // Chosen() follows the shown names, so a default of jpn+eng reads eng, jpn here: Englisch
        // sorts before Japanisch.
        EXPECT_EQ(Chosen(choice), c.chosen);
        // A stored list counts only if something of it is installed. klingon+fra still leaves fra
        // and is a choice of its own, while klingon alone leaves nothing, so the default returns
        // and the flag is true.
        EXPECT_EQ(choice.IsDefault(), c.isDefault);
    }

    // Listed by the names of the interface language; the languages chosen first keep leading.
    CDocumentLanguageChoice choice(installed, names, QStringLiteral("deu+eng"), QString());
    QStringList shown;
    for (const auto& entry : choice.Entries())
        shown << entry.name;
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Deutsch"), QStringLiteral("Englisch"), QStringLiteral("Französisch"),
                                  QStringLiteral("Japanisch")}));
    // An untouched default is stored as an empty string, which keeps it following the interface
    // language.
    EXPECT_EQ(choice.SettingToStore(), QString());
    // klingon is not installed and falls out, and the order passed in does not matter: eng was
    // chosen before and leads, fra and jpn follow as they are listed.
    choice.SetChosen({QStringLiteral("jpn"), QStringLiteral("fra"), QStringLiteral("eng"), QStringLiteral("klingon")});
    EXPECT_EQ(choice.Setting(), QStringLiteral("eng+fra+jpn"));
    EXPECT_FALSE(choice.IsDefault());

    CConfigFile config;
    DocumentLanguages::Store(config, choice.SettingToStore());
    EXPECT_EQ(DocumentLanguages::Stored(config), QStringLiteral("eng+fra+jpn"));
    // Building a new choice from the stored text must give the same setting, order included.
    const CDocumentLanguageChoice again(installed, names, QStringLiteral("deu+eng"), DocumentLanguages::Stored(config));
    EXPECT_EQ(again.Setting(), QStringLiteral("eng+fra+jpn"));

    choice.ResetToDefault();
    EXPECT_EQ(choice.Setting(), QStringLiteral("deu+eng"));
    DocumentLanguages::Store(config, choice.SettingToStore());
    EXPECT_EQ(DocumentLanguages::Stored(config), QString()) << "the interface language's list follows the interface";

    // With no language installed there is nothing to list, and neither the default nor the stored
    // fra may reach the setting.
    const CDocumentLanguageChoice nothing({}, names, QStringLiteral("deu+eng"), QStringLiteral("fra"));
    EXPECT_TRUE(nothing.Entries().empty());
    EXPECT_EQ(nothing.Setting(), QString());
}

TEST(DocumentLanguages, TheSessionHandsTheChoiceToTheEngineAfterEveryStart) {
    CFakeOcrEngine engine;
    CConfigFile config;
    CRecognitionSession session(config, QStringLiteral("/opt/tessel/"), &engine);
    // Set after the session was constructed, so the session has to read the path later than that.
    // Being relative, it is joined to the program folder.
    config.SetString(QStringLiteral("OCR_INDENTIFY"), QStringLiteral("DataPath"), QStringLiteral("ocr/tessdata"));
    EXPECT_EQ(session.DataFolder(), QStringLiteral("/opt/tessel/ocr/tessdata"));
    engine.interfaceLanguages = "deu+eng";

    ASSERT_TRUE(session.Start(1));
    EXPECT_FALSE(engine.calls.contains(QStringLiteral("SetLanguages"))) << "none chosen: the engine's own";
    session.SetDocumentLanguages(QStringLiteral("fra+eng"));
    for (int mode : {1, 2}) {
        ASSERT_TRUE(session.Start(mode));
        EXPECT_EQ(engine.documentLanguages, QByteArray("fra+eng")) << mode;
    }
    // Asking for the interface list must not lose the choice made above: the next start still
    // hands fra+eng to the engine.
    EXPECT_EQ(session.InterfaceDocumentLanguages(), QStringLiteral("deu+eng"));
    EXPECT_EQ(session.DocumentLanguages(), QStringLiteral("fra+eng"));
    ASSERT_TRUE(session.Start(1));
    EXPECT_EQ(engine.documentLanguages, QByteArray("fra+eng"));
    // The interface list comes from a started engine, so a failing start leaves it empty.
    engine.startSucceeds = false;
    EXPECT_EQ(session.InterfaceDocumentLanguages(), QString());
}
