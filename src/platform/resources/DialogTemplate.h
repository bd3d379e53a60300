#pragma once

#include <QString>
#include <QWidget>

class CResourceModule;

// Controls of a dialog template are found by their numeric id: the .ui file names each
// control the code addresses "c<id>" (c1000, c32792, ...).
QString ControlName(int id);
int ControlIdOf(const QObject* control); // 0 when the object carries no control id

template <class T = QWidget>
T* FindControl(QWidget* root, int id) {
    return root ? root->findChild<T*>(ControlName(id)) : nullptr;
}

// Builds dialogs and form views from the dialog templates of a language module.
class CDialogTemplate {
public:
    // Loads dialog `id` into `host` (a QDialog, or the widget of a form view): the template's
    // widgets become the host's contents, the host takes the template's caption, size and
    // minimum size, and the language's texts are applied. False (host untouched) when the
    // module has no such template or it cannot be read.
    static bool Build(const CResourceModule& module, int id, QWidget* host);

    // Sets the texts of dialog `id` on the controls under `root`; id 0 is root's window
    // title. Buttons, labels and edits get the text, group boxes their title, combo boxes
    // one item per line of the text.
    static void ApplyTexts(const CResourceModule& module, int id, QWidget* root);
};
