/*
 * Checks the shell's building blocks one by one, without an application object: language table,
 * message box requests, single-instance lock, recent-file list and the choice of the configuration
 * file. The first two are compared with fixed numbers and texts, while the tests that write files
 * do so in a QTemporaryDir that goes away with the test. Some cases depend on the rights of the
 * user running them: the folder of another user is prepared differently for root, and the
 * read-only configuration tests skip themselves when LockedFolder does not get its lock.
 */
#include "LockedFolder.h"
#include "shell/ConfigLocation.h"
#include "shell/LanguageTable.h"
#include "base/MessageBoxRequest.h"
#include "base/MessageBoxTypes.h"
#include "shell/RecentFileList.h"
#include "shell/SingleInstanceLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

using namespace MessageBox;

TEST(LanguageTable, CodesMatchIgnoringCase) {
    ASSERT_NE(LanguageTable::FindByCode("EN"), nullptr);
    EXPECT_EQ(LanguageTable::FindByCode("EN")->index, 1);
    EXPECT_EQ(LanguageTable::FindByCode("Cht")->index, 3);
    EXPECT_EQ(LanguageTable::FindByCode("POLI")->index, 12);
    EXPECT_EQ(LanguageTable::FindByCode("xx"), nullptr);
    EXPECT_EQ(LanguageTable::FindByCode(""), nullptr);
    // A prefix is no match: "e" must not find the row of "en".
    EXPECT_EQ(LanguageTable::FindByCode("e"), nullptr);
}

TEST(LanguageTable, RowsAndCommands) {
    EXPECT_STREQ(LanguageTable::FindByIndex(12)->module, "resDll/PoResDll.rcc");
    EXPECT_STREQ(LanguageTable::FindByIndex(4)->recorder, "bin/poFilmet");
    EXPECT_EQ(LanguageTable::FindByCommand(32809)->index, 1);
    EXPECT_EQ(LanguageTable::FindByCommand(32808)->index, 2);
    EXPECT_EQ(LanguageTable::FindByCommand(32866)->index, 3);
    // These nine commands run in step with rows 4 to 12: 32880 gives 4 and 32888 gives 12. Rows 1
    // to 3 have commands outside the run, so the formula does not hold for them.
    for (int cmd = 32880; cmd <= 32888; ++cmd)
        EXPECT_EQ(LanguageTable::FindByCommand(cmd)->index, cmd - 32880 + 4);
    EXPECT_EQ(LanguageTable::FindByCommand(32850), nullptr);
    // Rows count from 1 to 12; the numbers on either side give null, not the nearest row.
    EXPECT_EQ(LanguageTable::FindByIndex(0), nullptr);
    EXPECT_EQ(LanguageTable::FindByIndex(13), nullptr);
}

TEST(LanguageTable, SwitchCodeFallsBackToEnglishOutsideTwoToTwelve) {
    // Index 1 is English in its own right. 0, 13 and -4 have no row and get the same code, so the
    // caller receives a usable code for them too.
    EXPECT_EQ(LanguageTable::CodeForSwitch(1), "en");
    EXPECT_EQ(LanguageTable::CodeForSwitch(0), "en");
    EXPECT_EQ(LanguageTable::CodeForSwitch(13), "en");
    EXPECT_EQ(LanguageTable::CodeForSwitch(-4), "en");
    EXPECT_EQ(LanguageTable::CodeForSwitch(2), "ch");
    EXPECT_EQ(LanguageTable::CodeForSwitch(11), "cata");
}

namespace {
// Puts the id into the text, so 5 gives "t5" and a button that got another button's text is
// noticed. The request builder hands this function the button's own id; the numbers from
// ButtonTextStringId play no part here.
QString FakeText(int id) { return QStringLiteral("t%1").arg(id); }
std::vector<int> Ids(const MessageBoxRequest& r) {
    std::vector<int> ids;
    for (const auto& b : r.buttons)
        ids.push_back(b.id);
    return ids;
}
} // namespace

TEST(MessageBoxRequest, ButtonsIconsAndTranslatedTexts) {
    struct Case {
        unsigned type;
        std::vector<int> buttons;
        MessageBoxIcon icon;
    };
    // Without an icon flag the button set decides the icon: RetryCancel alone has none. A flag
    // overrides that, so RetryCancel with IconInformation shows Information. HelpButton adds a
    // button at the end and leaves the icon as it was.
    const std::vector<Case> cases = {
        {Ok, {IdOk}, MessageBoxIcon::Exclamation},
        {OkCancel, {IdOk, IdCancel}, MessageBoxIcon::Exclamation},
        {YesNo, {IdYes, IdNo}, MessageBoxIcon::Exclamation},
        {YesNoCancel, {IdYes, IdNo, IdCancel}, MessageBoxIcon::Exclamation},
        {AbortRetryIgnore, {IdAbort, IdRetry, IdIgnore}, MessageBoxIcon::None},
        {RetryCancel, {IdRetry, IdCancel}, MessageBoxIcon::None},
        {YesNo | IconQuestion, {IdYes, IdNo}, MessageBoxIcon::Question},
        {Ok | IconError, {IdOk}, MessageBoxIcon::Error},
        {RetryCancel | IconInformation, {IdRetry, IdCancel}, MessageBoxIcon::Information},
        {Ok | HelpButton, {IdOk, IdHelp}, MessageBoxIcon::Exclamation},
    };
    for (const Case& c : cases) {
        const MessageBoxRequest r = BuildMessageBoxRequest("body", c.type, 0, "Tessel", FakeText);
        // The type is printed on failure because all rows share these checks and nothing else
        // would tell which row went wrong.
        EXPECT_EQ(Ids(r), c.buttons) << c.type;
        EXPECT_EQ(r.icon, c.icon) << c.type;
        EXPECT_EQ(r.caption, "Tessel");
        for (const auto& b : r.buttons)
            EXPECT_EQ(b.text, FakeText(b.id));
    }
}

TEST(MessageBoxRequest, ButtonStringNumbers) {
    EXPECT_EQ(ButtonTextStringId(IdYes), 61808);
    EXPECT_EQ(ButtonTextStringId(IdNo), 61809);
    EXPECT_EQ(ButtonTextStringId(IdOk), 61810);
    EXPECT_EQ(ButtonTextStringId(IdCancel), 61811);
    EXPECT_EQ(ButtonTextStringId(IdRetry), 61812);
    EXPECT_EQ(ButtonTextStringId(IdIgnore), 61813);
    EXPECT_EQ(ButtonTextStringId(IdAbort), 61814);
    EXPECT_EQ(ButtonTextStringId(IdClose), 61815);
    EXPECT_EQ(ButtonTextStringId(IdHelp), 61816);
    // An id that belongs to no button gives 0 instead of a neighbouring number.
    EXPECT_EQ(ButtonTextStringId(42), 0);
}

TEST(MessageBoxRequest, DefaultEscapeAndHelpContext) {
    // The default is chosen by position, so DefaultButton2 means No in a Yes-No box. The help
    // context 12 is raised by 0x30000 to 196620, while a context of 0 stays 0, as the next box
    // shows.
    const auto yesNo = BuildMessageBoxRequest("q", YesNo | DefaultButton2, 12, "", nullptr);
    EXPECT_EQ(yesNo.defaultButton, IdNo);
    EXPECT_EQ(yesNo.escapeButton, IdNo);
    EXPECT_EQ(yesNo.helpContext, 0x30000u + 12);
    EXPECT_TRUE(yesNo.buttons[0].text.isEmpty()); // no module: the toolkit's own texts

    const auto ync = BuildMessageBoxRequest("q", YesNoCancel | DefaultButton3, 0, "", nullptr);
    EXPECT_EQ(ync.defaultButton, IdCancel);
    EXPECT_EQ(ync.escapeButton, IdCancel);
    EXPECT_EQ(ync.helpContext, 0u);

    // A default beyond the buttons falls back to the first; Abort-Retry-Ignore needs an answer.
    const auto ari = BuildMessageBoxRequest("q", AbortRetryIgnore | DefaultButton3, 0, "", nullptr);
    // This box has three buttons, so its third exists and stays the default. The Ok box below has
    // only one, and the same flag falls back to it.
    EXPECT_EQ(ari.defaultButton, IdIgnore);
    EXPECT_EQ(ari.escapeButton, 0);
    const auto ok = BuildMessageBoxRequest("q", Ok | DefaultButton3, 0, "", nullptr);
    EXPECT_EQ(ok.defaultButton, IdOk);
    EXPECT_EQ(ok.escapeButton, IdOk);
}

TEST(SingleInstanceLock, SecondHolderIsRefusedUntilFirstReleases) {
    QTemporaryDir dir;
    auto first = std::make_unique<CSingleInstanceLock>(dir.path());
    EXPECT_EQ(first->TryAcquire(), CSingleInstanceLock::Outcome::Acquired);
    EXPECT_EQ(first->TryAcquire(), CSingleInstanceLock::Outcome::Acquired); // idempotent
    EXPECT_TRUE(first->Path().endsWith("/orvik20090917152502"));

    CSingleInstanceLock second(dir.path());
    EXPECT_EQ(second.TryAcquire(), CSingleInstanceLock::Outcome::HeldElsewhere);
    // Destroying the holder is what releases the lock, which is why first lives in a unique_ptr
    // and can go before the end of the test.
    first.reset();
    EXPECT_EQ(second.TryAcquire(), CSingleInstanceLock::Outcome::Acquired);
}

TEST(SingleInstanceLock, HeldAcrossProcessesAndNotInheritedByChildren) {
    QTemporaryDir dir;
    CSingleInstanceLock lock(dir.path());
    ASSERT_EQ(lock.TryAcquire(), CSingleInstanceLock::Outcome::Acquired);
    // The child reports through its exit status and leaves by _exit, which runs no destructors. A
    // normal return would also destroy the child's copy of the QTemporaryDir and remove the folder
    // while the parent still uses it.
    const pid_t child = fork();
    if (child == 0) {
        CSingleInstanceLock other(dir.path());
        _exit(other.TryAcquire() == CSingleInstanceLock::Outcome::HeldElsewhere ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // WIFEXITED comes first because the exit status means nothing if a signal ended the child.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(SingleInstanceLock, UnwritableFolderIsUnavailableNotRefused) {
    CSingleInstanceLock lock("/nonexistent/tessel-lock-folder");
    // A folder that cannot be used has its own outcome, so a caller can tell it from another copy
    // holding the lock.
    EXPECT_EQ(lock.TryAcquire(), CSingleInstanceLock::Outcome::Unavailable);
}

TEST(SingleInstanceLock, SharedTemporaryFolderIsUsedOnlyWhenItIsTheUsersOwn) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString parent = dir.path();
    // lstat reads the entry itself and does not follow a link. The mask keeps the permission bits,
    // at most 07777, so the failure value 0xffff can never equal a real mode.
    const auto modeOf = [](const QString& path) {
        struct stat info {};
        return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0xffffu;
    };
    // Another user's folder: made and given away as root, otherwise one the system owns.
    QString foreignParent = parent;
    QString foreignName = "foreign";
    if (::geteuid() == 0) {
        ASSERT_TRUE(QDir(parent).mkdir(foreignName));
        ASSERT_EQ(::chown(QFile::encodeName(parent + "/foreign").constData(), 65534, 65534), 0);
        // With mode 0700 nobody else can write to the folder, so its owner is the only ground left
        // for refusing it.
        ASSERT_EQ(::chmod(QFile::encodeName(parent + "/foreign").constData(), 0700), 0);
    } else {
        foreignParent = "/";
        foreignName = "usr";
    }
    ASSERT_TRUE(QDir(parent).mkdir("open"));
    // The mode is set by chmod because the one given at creation is reduced by the process's
    // umask.
    ASSERT_EQ(::chmod(QFile::encodeName(parent + "/open").constData(), 0777), 0);
    ASSERT_TRUE(QDir(parent).mkdir("readable"));
    ASSERT_EQ(::chmod(QFile::encodeName(parent + "/readable").constData(), 0755), 0);
    ASSERT_TRUE(QDir(parent).mkdir("real"));
    // The target is an ordinary folder of the same user, so a refusal can only come from the entry
    // being a link.
    ASSERT_TRUE(QFile::link(parent + "/real", parent + "/link"));
    QFile file(parent + "/file");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    const struct {
        const char* what;
        QString parent;
        QString name;
        bool used;
    } cases[] = {
        {"missing: created", parent, "new", true},
        {"the user's own, readable by others: narrowed", parent, "readable", true},
        {"writable by others", parent, "open", false},
        {"another user's", foreignParent, foreignName, false},
        {"a link to a folder of the user", parent, "link", false},
        {"a file", parent, "file", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString refused;
        // The result comes in two parts: an accepted folder returns its path and leaves refused
        // empty, a refused one returns an empty path and names the folder in refused.
        const QString folder = CSingleInstanceLock::OwnFolderIn(c.parent, c.name, refused);
        const QString path = QDir(c.parent).filePath(c.name);
        if (c.used) {
            EXPECT_EQ(folder, path);
            EXPECT_TRUE(refused.isEmpty());
            // Holds for both accepted cases: the new folder gets 0700 on creation, and "readable",
            // set to 0755 above, must have been narrowed.
            EXPECT_EQ(modeOf(path), 0700u) << std::oct << modeOf(path);
        } else {
            EXPECT_TRUE(folder.isEmpty());
            EXPECT_EQ(refused, path);
        }
    }
    EXPECT_EQ(modeOf(parent + "/open"), 0777u) << "a refused folder is left as it is";
}

TEST(RecentFileList, AddMovesUpAndDropsOldest) {
    CRecentFileList list(4);
    EXPECT_TRUE(list.IsEmpty());
    // Five names go into four slots, so /a drops out and the list reads e, d, c, b. Adding /c
    // again moves it to the front without using a second slot: c, e, d, b, with nothing dropped.
    for (const char* p : {"/a", "/b", "/c", "/d", "/e"})
        list.Add(p);
    EXPECT_EQ(list.Entry(0), "/e");
    EXPECT_EQ(list.Entry(3), "/b");
    list.Add("/c");
    EXPECT_EQ(list.Entry(0), "/c");
    EXPECT_EQ(list.Entry(1), "/e");
    EXPECT_EQ(list.Entry(2), "/d");
    EXPECT_EQ(list.Entry(3), "/b");
    EXPECT_EQ(list.Entry(4), "");
    EXPECT_EQ(list.Entry(-1), "");
}

TEST(RecentFileList, RemovingFirstOncePerSlotEmptiesIt) {
    CRecentFileList list(4);
    list.Add("/a");
    list.Add("/b");
    // The list holds b, a. Removing slot 0 moves /a up, so no gap is left. The loop then removes
    // slot 0 four times with only one entry there, which means that removing from an empty list
    // must do nothing.
    list.Remove(0);
    EXPECT_EQ(list.Entry(0), "/a");
    for (int i = 0; i < list.SlotCount(); ++i)
        list.Remove(0);
    EXPECT_TRUE(list.IsEmpty());
    list.Remove(7); // out of range: nothing happens
    EXPECT_TRUE(list.IsEmpty());
}

TEST(RecentFileList, PersistsInProfileStore) {
    QTemporaryDir dir;
    const QString ini = dir.filePath("Tessel.ini");
    {
        CRecentFileList list(4);
        list.Add("/pics/one & two.jpg");
        list.Add("/pics/b.png");
        // QSettings writes its changes to the file at the latest when it is destroyed, so the
        // block ends before the same file is opened again.
        QSettings store(ini, QSettings::IniFormat);
        list.Save(store);
    }
    QSettings store(ini, QSettings::IniFormat);
    CRecentFileList loaded(4);
    loaded.Load(store);
    EXPECT_EQ(loaded.Entry(0), "/pics/b.png");
    EXPECT_EQ(loaded.Entry(1), "/pics/one & two.jpg");
    EXPECT_EQ(loaded.Entry(2), "");
    // Slot 1 is shown as number 2, with & marking the shortcut key. The & within the path is
    // doubled, since a menu would otherwise take it for another shortcut mark.
    EXPECT_EQ(loaded.DisplayText(1), "&2 /pics/one && two.jpg");

    // Gaps and duplicates in a hand-edited store close up.
    store.setValue("Recent File List/File1", "");
    store.setValue("Recent File List/File3", "/pics/b.png");
    // Load replaces what the list held instead of adding to it: b.png was first and now comes
    // second, as in the store, and slot 2 stays empty.
    loaded.Load(store);
    EXPECT_EQ(loaded.Entry(0), "/pics/one & two.jpg");
    EXPECT_EQ(loaded.Entry(1), "/pics/b.png");
    EXPECT_EQ(loaded.Entry(2), "");
}

TEST(RecentFileList, LongPathsKeepTheFileName) {
    CRecentFileList list(4);
    // The path has 14 + 80 + 14 = 108 characters. The text may have 64 including the "&1 " in
    // front, so the middle gives way to dots while the start and the file name remain.
    const QString longPath = "/home/someone/" + QString(80, 'x') + "/scan_0001.jpg";
    list.Add(longPath);
    const QString shown = list.DisplayText(0);
    EXPECT_TRUE(shown.startsWith("&1 /home/"));
    EXPECT_TRUE(shown.endsWith(".../scan_0001.jpg"));
    EXPECT_LE(shown.size(), 64);
}

TEST(ConfigLocation, WritableProgramFolderKeepsShippedFile) {
    QTemporaryDir dir;
    const QString program = dir.path() + "/";
    // No configuration file exists here at all; that the folder can be written to is enough to
    // choose the path in it.
    EXPECT_EQ(ResolveConfigPath(program, dir.filePath("user")), program + "config/config.cfg");
}

TEST(ConfigLocation, ReadOnlyProgramFolderSeedsUserCopyOnce) {
    QTemporaryDir dir;
    const QString program = dir.filePath("prog") + "/";
    QDir().mkpath(program + "config");
    QFile shipped(program + "config/config.cfg");
    ASSERT_TRUE(shipped.open(QIODevice::WriteOnly));
    shipped.write("shipped");
    shipped.close();
    // The lock is taken after the shipped file is written, because nothing can be created in the
    // folder while it holds.
    const LockedFolder lock(program);
    if (!lock.IsLocked())
        GTEST_SKIP() << "the system does not let the test take away its right to create files";

    const QString own = ResolveConfigPath(program, dir.filePath("user"));
    EXPECT_EQ(own, dir.filePath("user") + "/config/config.cfg");
    QFile ownFile(own);
    ASSERT_TRUE(ownFile.open(QIODevice::ReadWrite));
    EXPECT_EQ(ownFile.readAll(), QByteArray("shipped"));
    ownFile.resize(0);
    ownFile.write("mine");
    ownFile.close();
    // The user's own copy is never overwritten by the shipped one again.
    ResolveConfigPath(program, dir.filePath("user"));
    ASSERT_TRUE(ownFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(ownFile.readAll(), QByteArray("mine"));
}

// A reader that changes nothing (the command line) is sent to the file the window would use,
// and neither makes nor touches the user's copy.
TEST(ConfigLocation, ReadersFindTheFileInUseWithoutWriting) {
    QTemporaryDir dir;
    const QString program = dir.filePath("prog") + "/";
    const QString user = dir.filePath("user");
    QDir().mkpath(program + "config");
    QFile shipped(program + "config/config.cfg");
    ASSERT_TRUE(shipped.open(QIODevice::WriteOnly));
    shipped.write("shipped");
    shipped.close();
    // The order of the three lookups matters: first with a writable folder, then locked without a
    // user's copy, then locked with one. Only the last may give the user's path.
    EXPECT_EQ(ConfigPathToRead(program, user), program + "config/config.cfg"); // writable: the shipped one
    {
        const LockedFolder lock(program);
        if (!lock.IsLocked())
            GTEST_SKIP() << "the system does not let the test take away its right to create files";
        // No copy of the user's yet: the shipped file, which the copy would start as.
        EXPECT_EQ(ConfigPathToRead(program, user), program + "config/config.cfg");
        EXPECT_FALSE(QFileInfo::exists(user));
        QDir().mkpath(user + "/config");
        QFile own(user + "/config/config.cfg");
        ASSERT_TRUE(own.open(QIODevice::WriteOnly));
        own.write("mine");
        own.close();
        EXPECT_EQ(ConfigPathToRead(program, user), user + "/config/config.cfg");
    }
    QFile own(user + "/config/config.cfg");
    ASSERT_TRUE(own.open(QIODevice::ReadOnly));
    EXPECT_EQ(own.readAll(), QByteArray("mine"));
}
