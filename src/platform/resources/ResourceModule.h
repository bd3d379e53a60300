#pragma once

#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// One item of a menu template: a command (id > 0), a separator, or a popup with children.
struct MenuItemTemplate {
    int id = 0;
    QString text;
    QString shortcut; // portable key sequence text ("Ctrl+O"), empty for none
    bool separator = false;
    std::vector<MenuItemTemplate> children;
    bool IsPopup() const { return !separator && id == 0; }
};

struct MenuTemplate {
    std::vector<MenuItemTemplate> items; // the top-level popups
};

// A toolbar: the command of each button in order; 0 is a separator. The button's picture
// is its position among the non-separator buttons.
struct ToolbarTemplate {
    int buttonWidth = 0;
    int buttonHeight = 0;
    std::vector<int> commands;
};

// A language module: one binary Qt resource file holding the string table, menus, toolbars,
// dialog templates, bitmaps, cursors and icons of one language, all asked for by number.
class CResourceModule {
public:
    CResourceModule() = default;
    ~CResourceModule();
    CResourceModule(const CResourceModule&) = delete;
    CResourceModule& operator=(const CResourceModule&) = delete;

    // False when the file is missing, is not a resource file or lacks the module's index.
    bool Load(const QString& rccPath);
    void Unload();
    bool IsLoaded() const;

    QString String(int id) const; // empty when the module has no such string
    bool HasString(int id) const;
    std::optional<MenuTemplate> Menu(int id) const;
    std::optional<ToolbarTemplate> Toolbar(int id) const;
    QImage Bitmap(int id) const; // null when missing
    QIcon Icon(int id) const;
    std::optional<QCursor> Cursor(int id) const;

    // Path of dialog template `id` (a Qt Designer .ui file) inside the loaded module, or
    // empty; the user-interface layer builds the dialog from it and fills in the texts.
    QString DialogTemplatePath(int id) const;
    // Control id -> text for dialog `id` in this language; key 0 is the dialog's caption.
    std::vector<std::pair<int, QString>> DialogTexts(int id) const;

    // Every resource name the module holds ("string/61804", "menu/128", "dialog/133", ...),
    // so a check can compare modules against the English one.
    QStringList ResourceNames() const;

    // The language code the module was built for ("en", "ch", ...), from its index.
    QString LanguageCode() const;
    // Lines of the module's text files that could not be read (malformed, duplicate
    // numbers); the module still loads, the build's checks keep this list empty.
    QStringList LoadWarnings() const;

private:
    struct Data;
    Data* data = nullptr;
};
