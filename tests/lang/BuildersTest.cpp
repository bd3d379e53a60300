/*
 * Builds menus, toolbars and dialogs from the language modules and checks that they carry the
 * expected ids, texts, shortcuts and pictures. The tests share modules through a cache, build into
 * fresh local widgets and then look up actions and controls by number. The modules are read from
 * the folder given by LanguageModules.h, so they must have been built beforehand. Ids such as 4242
 * stand for resources that do not exist and check how the builders report that.
 */
#include "LanguageModules.h"
#include "platform/resources/DialogTemplate.h"
#include "platform/resources/MenuBuilder.h"
#include "platform/resources/ToolbarBuilder.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolBar>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Loads a module at first use and keeps it for the rest of the run. The map holds pointers, so a
// returned reference stays valid when more modules are added. The result of Load is not looked at
// here: a module that failed stays cached as not loaded.
CResourceModule& Module(const QString& name) {
    static std::map<QString, std::unique_ptr<CResourceModule>> loaded;
    auto& slot = loaded[name];
    if (!slot) {
        slot = std::make_unique<CResourceModule>();
        slot->Load(ModulePath(name));
    }
    return *slot;
}

} // namespace

TEST(MenuBuilder, BuildsTheMainMenuWithIdsShortcutsAndIcons) {
    const CResourceModule& english = Module("enResDll");
    ASSERT_TRUE(english.IsLoaded());
    QMenuBar bar;
    ASSERT_TRUE(CMenuBuilder::LoadMenuBar(&bar, english, 128));
    const QList<QAction*> top = bar.actions();
    // The ASSERT forms end the test here, before a missing entry would be indexed or a null menu
    // followed.
    ASSERT_GE(top.size(), 8);
    EXPECT_EQ(top[0]->text(), "&File");
    QMenu* file = top[0]->menu();
    ASSERT_NE(file, nullptr);

    // The application finds the recent-file popup by position, separators included.
    QMenu* recent = file->actions().at(11)->menu();
    ASSERT_NE(recent, nullptr);
    EXPECT_EQ(CMenuBuilder::CommandIdOf(recent->actions().at(0)), 57616);

    const QList<QAction*> open = CMenuBuilder::FindActions(&bar, 57601);
    // Exactly one action may carry the id; a second one in the menus would fail here too.
    ASSERT_EQ(open.size(), 1);
    EXPECT_EQ(open[0]->data().toInt(), 57601);
    EXPECT_EQ(open[0]->shortcut(), QKeySequence(QKeySequence::Open));
    EXPECT_EQ(open[0]->statusTip(), "Open a picture file");
    EXPECT_FALSE(open[0]->icon().isNull()); // from toolbar 168 / bitmap 170
    EXPECT_TRUE(CMenuBuilder::FindActions(&bar, 32887).size() == 1);
    EXPECT_TRUE(CMenuBuilder::FindActions(&bar, 4242).isEmpty());
    EXPECT_EQ(CMenuBuilder::CommandIdOf(top[0]), 0); // popups carry no id
    EXPECT_FALSE(CMenuBuilder::LoadMenuBar(&bar, english, 4242));
}

TEST(MenuBuilder, ChineseMenusPutTheRecentFilesOneLower) {
    for (const char* name : {"chResDll", "chtResDll"}) {
        QMenuBar bar;
        ASSERT_TRUE(CMenuBuilder::LoadMenuBar(&bar, Module(name), 128));
        QMenu* file = bar.actions().at(0)->menu();
        ASSERT_NE(file, nullptr);
        // Item 11 is the printing popup there, one item later than in English.
        QMenu* printing = file->actions().at(11)->menu();
        ASSERT_NE(printing, nullptr) << name;
        // Reading position 11 in these languages would thus find a popup without the first
        // recent-file id, which is why the position has to depend on the language.
        EXPECT_TRUE(CMenuBuilder::FindActions(printing, 57616).isEmpty());
        QMenu* recent = file->actions().at(12)->menu();
        ASSERT_NE(recent, nullptr) << name;
        EXPECT_EQ(CMenuBuilder::CommandIdOf(recent->actions().at(0)), 57616);
    }
}

TEST(MenuBuilder, MenuIconsFollowToolbar168) {
    const auto icons = CMenuBuilder::MenuIcons(Module("enResDll"));
    const auto toolbar = Module("enResDll").Toolbar(168);
    ASSERT_TRUE(toolbar.has_value());
    // A command of 0 marks a separator, which has no icon to look for.
    for (int command : toolbar->commands)
        if (command != 0) {
            EXPECT_TRUE(icons.count(command)) << command;
        }
    // 16 pixels is the button width of toolbar 168, so the picture is compared at its own size.
    const QPixmap picture = icons.at(57601).pixmap(16, 16);
    EXPECT_EQ(picture.size(), QSize(16, 16));
    // The strip's transparent colour is gone: the picture's corner is see-through.
    EXPECT_EQ(qAlpha(picture.toImage().pixel(0, 0)), 0);
}

TEST(MenuBuilder, LoadPopupMakesAContextMenu) {
    // The last argument is the popup's position within menu 128. The caller owns the result, hence
    // the unique_ptr; a position past the end, such as 99, gives null.
    std::unique_ptr<QMenu> popup(CMenuBuilder::LoadPopup(Module("GerResDll"), 128, 7));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->title(), "&Hilfe");
    EXPECT_EQ(CMenuBuilder::CommandIdOf(popup->actions().at(0)), 32846);
    EXPECT_EQ(CMenuBuilder::LoadPopup(Module("GerResDll"), 128, 99), nullptr);
}

TEST(ToolbarBuilder, BuildsButtonsWithPicturesAndToolTips) {
    const CResourceModule& french = Module("FreResDll");
    QToolBar bar;
    ASSERT_TRUE(CToolbarBuilder::Fill(&bar, french, 128, 162, 163, 161));
    EXPECT_EQ(bar.iconSize(), QSize(28, 28));
    const auto toolbar = french.Toolbar(128);
    ASSERT_TRUE(toolbar.has_value());
    // Separators count as actions too, so index i means the same entry in the bar and in the
    // template throughout the loop.
    ASSERT_EQ(bar.actions().size(), qsizetype(toolbar->commands.size()));
    for (int i = 0; i < bar.actions().size(); ++i) {
        QAction* action = bar.actions()[i];
        EXPECT_EQ(CMenuBuilder::CommandIdOf(action), toolbar->commands[size_t(i)]);
        EXPECT_EQ(action->isSeparator(), toolbar->commands[size_t(i)] == 0);
        if (action->isSeparator())
            continue;
        EXPECT_FALSE(action->icon().isNull());
        EXPECT_FALSE(action->toolTip().isEmpty());
    }
    // value(0) yields null for an empty list, so a missing action fails the next check instead of
    // crashing.
    QAction* open = CMenuBuilder::FindActions(&bar, 57601).value(0);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->toolTip(), "Ouvrir");
    EXPECT_EQ(open->statusTip(), "Ouvrir un fichier image");
    // Normal, hot and disabled pictures differ.
    const QImage normal = open->icon().pixmap(28, 28, QIcon::Normal).toImage();
    const QImage hot = open->icon().pixmap(28, 28, QIcon::Active).toImage();
    const QImage disabled = open->icon().pixmap(28, 28, QIcon::Disabled).toImage();
    EXPECT_NE(normal, hot);
    EXPECT_NE(normal, disabled);

    QToolBar empty;
    EXPECT_FALSE(CToolbarBuilder::Fill(&empty, french, 4242, 162, 163, 161));
    // Without bitmaps the buttons are still made, with Qt's own rendering.
    QToolBar plain;
    // Neither 0 nor 4242 names a bitmap, yet Fill must succeed and make as many actions as with
    // pictures.
    EXPECT_TRUE(CToolbarBuilder::Fill(&plain, french, 128, 0, 4242, 0));
    EXPECT_EQ(plain.actions().size(), bar.actions().size());
}

TEST(DialogTemplate, BuildsTheControlPanelInTheLanguage) {
    QDialog host;
    ASSERT_TRUE(CDialogTemplate::Build(Module("GerResDll"), 130, &host));
    EXPECT_EQ(host.windowTitle(), "Bedienfeld");
    for (int id : {1000, 1019, 32792, 32807}) {
        auto* button = FindControl<QPushButton>(&host, id);
        ASSERT_NE(button, nullptr) << id;
        EXPECT_FALSE(button->text().isEmpty());
        // ControlIdOf is the way back from FindControl: the id used to find the button must come
        // out of it again.
        EXPECT_EQ(ControlIdOf(button), id);
    }
    EXPECT_EQ(FindControl<QPushButton>(&host, 32807)->text(), "Foto aufnehmen");
    EXPECT_EQ(FindControl<QLineEdit>(&host, 32807), nullptr); // wrong type
    EXPECT_EQ(FindControl<QPushButton>(&host, 4242), nullptr);
    EXPECT_EQ(FindControl<QPushButton>(nullptr, 1000), nullptr);
}

TEST(DialogTemplate, SearchBarAndMissingTemplates) {
    QWidget host;
    // A plain widget serves as host here, where the test above used a dialog.
    ASSERT_TRUE(CDialogTemplate::Build(Module("jpResDll"), 181, &host));
    EXPECT_EQ(FindControl<QPushButton>(&host, 1083)->text(), "検索");
    ASSERT_NE(FindControl<QLineEdit>(&host, 1084), nullptr);
    // The label must name the edit field as its buddy, so that the label's mnemonic moves the
    // focus there.
    EXPECT_EQ(FindControl<QLabel>(&host, 1086)->buddy(), FindControl<QLineEdit>(&host, 1084));

    QWidget untouched;
    EXPECT_FALSE(CDialogTemplate::Build(Module("jpResDll"), 4242, &untouched));
    // A failed build must leave the host as it was, without even an empty layout.
    EXPECT_EQ(untouched.layout(), nullptr);
    EXPECT_FALSE(CDialogTemplate::Build(Module("jpResDll"), 130, nullptr));
    EXPECT_EQ(ControlIdOf(nullptr), 0);
    QObject plain;
    // A control's name is "c" followed by digits only. The extra letter makes this another name,
    // so the id is 0 and not 12.
    plain.setObjectName("cx12");
    EXPECT_EQ(ControlIdOf(&plain), 0);
}
