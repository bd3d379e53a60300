/*
 * Loads the language modules once for the suite and compares the others with the first, the
 * English one: resources, menu commands, toolbars and dialog controls have to agree, while the
 * texts have to be present and mostly different. Index i stands for the same language in
 * `modules`, ModuleNames() and LanguageCodes(), and several loops start at 1 to leave English out.
 * The helpers flatten nested menus, dialog templates and text lists into sets of ids, so those
 * comparisons ignore order and repetition. Resource names have the form kind/number, and the tests
 * cut off the number to ask for the resource itself.
 */
#include "LanguageModules.h"
#include "platform/resources/ResourceModule.h"

#include <QDomDocument>
#include <QFile>
#include <QRegularExpression>

#include <QKeySequence>

#include <gtest/gtest.h>

#include <memory>
#include <map>
#include <set>

namespace {

void CollectCommands(const std::vector<MenuItemTemplate>& items, std::set<int>& ids) {
    for (const auto& item : items) {
        if (item.id > 0)
            ids.insert(item.id);
        CollectCommands(item.children, ids);
    }
}

// Appends to what the list already holds, so that the Portuguese test can gather the texts of
// several menus, strings and dialogs in one list.
void CollectTexts(const std::vector<MenuItemTemplate>& items, QStringList& texts) {
    for (const auto& item : items) {
        if (!item.separator)
            texts.append(item.text);
        CollectTexts(item.children, texts);
    }
}

// Each shortcut of the menus with the commands it is given to.
void CollectShortcuts(const std::vector<MenuItemTemplate>& items, std::map<QString, std::set<int>>& shortcuts) {
    for (const auto& item : items) {
        // QKeySequence brings different spellings to one form, so "ctrl+o" and "Ctrl+O" land under
        // the same key and a clash between them shows. The same command met twice with its
        // shortcut stays a single entry in the set.
        if (item.id > 0 && !item.shortcut.isEmpty())
            shortcuts[QKeySequence(item.shortcut).toString(QKeySequence::PortableText)].insert(item.id);
        CollectShortcuts(item.children, shortcuts);
    }
}

std::set<int> MenuCommands(const CResourceModule& module, int id) {
    std::set<int> ids;
    if (const auto menu = module.Menu(id))
        CollectCommands(menu->items, ids);
    return ids;
}

// Control ids a dialog template names (objectName "c<id>").
std::set<int> TemplateControls(const QString& path) {
    std::set<int> ids;
    QFile file(path);
    QDomDocument document;
    // An unreadable or malformed template gives an empty set, the same as one without numbered
    // controls; DialogTextsCoverTheTemplateControls expects the English set not to be empty, so
    // neither passes unnoticed.
    if (!file.open(QIODevice::ReadOnly) || !document.setContent(&file))
        return ids;
    const QDomNodeList widgets = document.elementsByTagName(QStringLiteral("widget"));
    // Anchored at both ends: "c1002" gives 1002, while "caption" or "c1002_2" is passed over.
    static const QRegularExpression name(QStringLiteral("^c(\\d+)$"));
    for (int i = 0; i < widgets.size(); ++i) {
        const auto match = name.match(widgets.at(i).toElement().attribute(QStringLiteral("name")));
        if (match.hasMatch())
            ids.insert(match.captured(1).toInt());
    }
    return ids;
}

std::set<int> TextIds(const std::vector<std::pair<int, QString>>& texts) {
    std::set<int> ids;
    for (const auto& entry : texts)
        ids.insert(entry.first);
    return ids;
}

class LanguageModules : public testing::Test {
protected:
    // Runs once before the first test of the suite; the tests share the loaded modules and must
    // not change them.
    static void SetUpTestSuite() {
        for (const QString& name : ModuleNames()) {
            auto module = std::make_shared<CResourceModule>();
            module->Load(ModulePath(name));
            // Added even when loading failed, to keep the index in step with ModuleNames(); the
            // first test reports the failure.
            modules.push_back(module);
        }
    }
    static void TearDownTestSuite() { modules.clear(); }
    // Relies on ModuleNames() listing English first, and on at least one module, since front() of
    // an empty vector is undefined.
    static const CResourceModule& English() { return *modules.front(); }

    static std::vector<std::shared_ptr<CResourceModule>> modules;
};

std::vector<std::shared_ptr<CResourceModule>> LanguageModules::modules;

} // namespace

TEST_F(LanguageModules, AllTwelveLoadAndNameTheirLanguage) {
    ASSERT_EQ(modules.size(), 12u);
    for (size_t i = 0; i < modules.size(); ++i) {
        ASSERT_TRUE(modules[i]->IsLoaded()) << ModuleNames()[int(i)].toStdString();
        // Checks the order as well as the content: a module listed in another place than its code
        // fails here.
        EXPECT_EQ(modules[i]->LanguageCode(), LanguageCodes()[int(i)]);
        EXPECT_TRUE(modules[i]->LoadWarnings().isEmpty())
            << ModuleNames()[int(i)].toStdString() << ":\n"
            << modules[i]->LoadWarnings().join('\n').toStdString();
    }
}

TEST_F(LanguageModules, EveryModuleHasEveryResourceOfTheEnglishOne) {
    const QStringList english = English().ResourceNames();
    ASSERT_GT(english.size(), 100);
    // Named outright because the comparison with English cannot notice a resource that is gone
    // from English too.
    for (const char* required : {"menu/128", "toolbar/128", "toolbar/168", "bitmap/161", "bitmap/162",
                                 "bitmap/163", "bitmap/170", "icon/128", "dialog/130", "dialog/181",
                                 "string/57344", "string/61448", "string/59149"})
        EXPECT_TRUE(english.contains(QLatin1String(required))) << required;
    for (size_t i = 1; i < modules.size(); ++i) {
        const QStringList names = modules[i]->ResourceNames();
        for (const QString& name : english)
            EXPECT_TRUE(names.contains(name))
                << ModuleNames()[int(i)].toStdString() << " lacks " << name.toStdString();
    }
}

TEST_F(LanguageModules, NoStringIsEmpty) {
    for (size_t i = 0; i < modules.size(); ++i)
        for (const QString& name : modules[i]->ResourceNames())
            if (name.startsWith(QStringLiteral("string/"))) {
                // section() takes what follows the slash, so "string/57344" asks for string 57344.
                // The text is trimmed first, so one of spaces alone also counts as empty.
                EXPECT_FALSE(modules[i]->String(name.section(u'/', 1).toInt()).trimmed().isEmpty())
                    << ModuleNames()[int(i)].toStdString() << " " << name.toStdString();
            }
}

TEST_F(LanguageModules, StringsAreTranslatedNotCopied) {
    for (size_t i = 1; i < modules.size(); ++i) {
        int compared = 0, differing = 0;
        for (const QString& name : English().ResourceNames()) {
            if (!name.startsWith(QStringLiteral("string/")))
                continue;
            const int id = name.section(u'/', 1).toInt();
            ++compared;
            if (modules[i]->String(id) != English().String(id))
                ++differing;
        }
        // Names like "Tessel", "OK" or "Zoom" may stay; most texts may not.
        EXPECT_GE(differing * 10, compared * 7)
            << ModuleNames()[int(i)].toStdString() << ": only " << differing << " of " << compared
            << " strings differ from English";
    }
}

TEST_F(LanguageModules, MenusCarryTheSameCommandsAndTexts) {
    for (const QString& name : English().ResourceNames()) {
        if (!name.startsWith(QStringLiteral("menu/")))
            continue;
        const int id = name.section(u'/', 1).toInt();
        const std::set<int> english = MenuCommands(English(), id);
        for (size_t i = 1; i < modules.size(); ++i) {
            // Sets are compared, so a translation may arrange its menu differently as long as it
            // offers the same commands.
            EXPECT_EQ(MenuCommands(*modules[i], id), english)
                << ModuleNames()[int(i)].toStdString() << " menu " << id;
            QStringList texts;
            CollectTexts(modules[i]->Menu(id)->items, texts);
            for (const QString& text : texts)
                EXPECT_FALSE(text.isEmpty()) << ModuleNames()[int(i)].toStdString();
        }
    }
}

TEST_F(LanguageModules, MainMenuCarriesRecentFilesAndLanguages) {
    const std::set<int> languages{32809, 32808, 32866, 32880, 32881, 32882,
                                  32883, 32884, 32885, 32886, 32887, 32888};
    for (size_t i = 0; i < modules.size(); ++i) {
        const auto menu = modules[i]->Menu(128);
        ASSERT_TRUE(menu.has_value());
        // The recent-file popup: position 11 of the first popup, 12 for rows 2 and 3.
        const size_t position = (i == 1 || i == 2) ? 12 : 11;
        const auto& first = menu->items.at(0).children;
        ASSERT_GT(first.size(), position);
        EXPECT_TRUE(first[position].IsPopup()) << ModuleNames()[int(i)].toStdString();
        ASSERT_FALSE(first[position].children.empty());
        EXPECT_EQ(first[position].children[0].id, 57616);

        const std::set<int> all = MenuCommands(*modules[i], 128);
        for (int command : languages)
            EXPECT_TRUE(all.count(command)) << command;
        // Listed by number because MenusCarryTheSameCommandsAndTexts cannot notice a command that
        // is missing from the English menu as well.
        for (int command : {57600, 57601, 57606, 32850, 57664, 32845, 32846, 32794, 1046, 1047,
                            32807, 32792, 1019, 1000})
            EXPECT_TRUE(all.count(command)) << command;
    }
}

TEST_F(LanguageModules, NoShortcutIsGivenToTwoCommands) {
    // A key given twice reaches only one of its commands, and which one depends on Qt.
    for (size_t i = 0; i < modules.size(); ++i) {
        std::map<QString, std::set<int>> shortcuts;
        CollectShortcuts(modules[i]->Menu(128)->items, shortcuts);
        // Keeps the test from passing on a menu that has lost its shortcuts, where the loop would
        // have nothing to compare.
        EXPECT_GT(shortcuts.size(), 10u);
        for (const auto& [keys, commands] : shortcuts)
            EXPECT_EQ(commands.size(), 1u) << ModuleNames()[int(i)].toStdString() << ": " << keys.toStdString() << " is given to "
                                           << commands.size() << " commands";
    }
}

TEST_F(LanguageModules, ToolbarsMatchTheirPictures) {
    for (size_t i = 0; i < modules.size(); ++i) {
        const CResourceModule& module = *modules[i];
        const struct {
            int toolbar, width;
            std::vector<int> bitmaps;
        } bars[] = {{128, 28, {162, 163, 161}}, {168, 16, {170}}};
        for (const auto& bar : bars) {
            const auto toolbar = module.Toolbar(bar.toolbar);
            ASSERT_TRUE(toolbar.has_value());
            EXPECT_EQ(toolbar->buttonWidth, bar.width);
            EXPECT_EQ(toolbar->commands, English().Toolbar(bar.toolbar)->commands);
            // An entry of 0 is not a button: it needs no picture and no tool tip.
            const auto buttons = std::count_if(toolbar->commands.begin(), toolbar->commands.end(),
                                               [](int id) { return id != 0; });
            for (int bitmap : bar.bitmaps) {
                const QImage strip = module.Bitmap(bitmap);
                // A strip holds pictures of one button's width side by side: 560 pixels at width
                // 28 make 20 pictures, enough for up to 20 buttons, while 570 leave a remainder of
                // 10 and fail. A null image has width 0 and passes this line, so it is the next
                // one that catches it.
                EXPECT_EQ(strip.width() % bar.width, 0) << bitmap;
                EXPECT_GE(strip.width() / bar.width, buttons) << bitmap;
            }
            // Every button has a tool tip: the second line of its command's string.
            for (int command : toolbar->commands)
                if (command != 0) {
                    // section() from field 1 gives what follows the first line break: "Opens a
                    // file\nOpen" gives "Open", and a string without a line break gives nothing
                    // and fails.
                    EXPECT_FALSE(module.String(command).section(u'\n', 1).isEmpty())
                        << ModuleNames()[int(i)].toStdString() << " " << command;
                }
        }
    }
}

TEST_F(LanguageModules, MenuCommandsHaveStatusTexts) {
    for (size_t i = 0; i < modules.size(); ++i)
        for (int command : MenuCommands(*modules[i], 128))
            EXPECT_TRUE(modules[i]->HasString(command))
                << ModuleNames()[int(i)].toStdString() << " " << command;
}

TEST_F(LanguageModules, DialogTextsCoverTheTemplateControls) {
    for (const QString& name : English().ResourceNames()) {
        if (!name.startsWith(QStringLiteral("dialog/")))
            continue;
        const int id = name.section(u'/', 1).toInt();
        const std::set<int> englishTexts = TextIds(English().DialogTexts(id));
        const std::set<int> controls = TemplateControls(English().DialogTemplatePath(id));
        EXPECT_FALSE(controls.empty()) << id;
        // Id 0 is the dialog's caption, which belongs to no control and is therefore excepted in
        // the check below.
        EXPECT_TRUE(englishTexts.count(0)) << "dialog " << id << " has no caption";
        // A control may go without a text, but a text needs a control with its id to be shown on.
        for (int text : englishTexts)
            EXPECT_TRUE(text == 0 || controls.count(text)) << "dialog " << id << " text for unknown control " << text;
        for (size_t i = 1; i < modules.size(); ++i) {
            // The template path is asked of each module, in case a translation brings a template
            // of its own; its numbered controls have to be the English ones.
            EXPECT_EQ(TemplateControls(modules[i]->DialogTemplatePath(id)), controls);
            EXPECT_EQ(TextIds(modules[i]->DialogTexts(id)), englishTexts)
                << ModuleNames()[int(i)].toStdString() << " dialog " << id;
            for (const auto& [control, text] : modules[i]->DialogTexts(id))
                EXPECT_FALSE(text.isEmpty()) << control;
        }
    }
}

TEST_F(LanguageModules, PortugueseIsBrazilianThroughout) {
    // Qt's own dialogs speak Brazilian Portuguese; a module that mixes in European forms reads
    // as two languages in one window.
    const auto& portuguese = *modules[size_t(LanguageCodes().indexOf(QStringLiteral("pg")))];
    ASSERT_TRUE(portuguese.IsLoaded());
    QStringList texts;
    for (const QString& name : portuguese.ResourceNames()) {
        const int id = name.section(u'/', 1).toInt();
        if (name.startsWith(QStringLiteral("string/")))
            texts.append(portuguese.String(id));
        else if (name.startsWith(QStringLiteral("menu/")))
            CollectTexts(portuguese.Menu(id)->items, texts);
        else if (name.startsWith(QStringLiteral("dialog/")))
            for (const auto& entry : portuguese.DialogTexts(id))
                texts.append(entry.second);
    }
    // The path is joined without a separator, so ModuleFolder() has to end in one.
    QFile help(ModuleFolder() + QStringLiteral("../help/PgHelp.html"));
    ASSERT_TRUE(help.open(QIODevice::ReadOnly)) << help.fileName().toStdString();
    texts.append(QString::fromUtf8(help.readAll()));
    ASSERT_GT(texts.size(), 100);

    // European word and its Brazilian counterpart.
    const std::pair<const char*, const char*> european[] = {
        {"ficheiros?", "arquivo"},         {"c[aâ]maras?", "câmera"},
        {"guard(ar|e|a|ado|á-lo)", "salvar"}, {"ecrã", "tela"},
        {"rato", "mouse"},                 {"controlo", "controle"},
        {"defini[cç][õo]es", "configurações"}, {"utilizador(es)?", "usuário"},
        {"sítio", "site"},                 {"registo", "registro"},
        {"cinzento", "cinza"},             {"pré-visualiza\\w*", "visualizar"},
        {"(está|estão) a \\w+r", "gerúndio"}, {"ambiente de trabalho", "área de trabalho"},
    };
    for (const auto& [word, brazilian] : european) {
        // The lookarounds make it a whole word: "rato" is not found in "contrato". Without the
        // Unicode option an accented letter would count as the end of a word. The entry is put in
        // without a group around it, so one with alternatives needs its own parentheses, as
        // "(está|estão)" has.
        const QRegularExpression pattern(QStringLiteral("(?<!\\w)%1(?!\\w)").arg(QString::fromUtf8(word)),
                                         QRegularExpression::CaseInsensitiveOption |
                                             QRegularExpression::UseUnicodePropertiesOption);
        for (const QString& text : texts) {
            const QRegularExpressionMatch match = pattern.match(text);
            EXPECT_FALSE(match.hasMatch()) << "\"" << match.captured().toStdString() << "\" (Brazilian: " << brazilian
                                           << ") in: " << text.left(200).toStdString();
        }
    }
}
