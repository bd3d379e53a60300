/*
 * Turns a module's dialog template into the contents of a host widget and then lays the language's
 * texts over it. The link between the two is the object name: ids become names when searching, and
 * ControlIdOf turns a name back into an id.
 */
#include "platform/resources/DialogTemplate.h"

#include "platform/resources/ResourceModule.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QUiLoader>
#include <QVBoxLayout>

QString ControlName(int id) { return QStringLiteral("c%1").arg(id); }

int ControlIdOf(const QObject* control) {
    if (!control)
        return 0;
    const QString name = control->objectName();
    if (name.size() < 2 || name[0] != u'c')
        return 0;
    bool ok = false;
    // "c1000" gives 1000, while "close" fails to parse and "c-5" is not positive, so both give 0.
    const int id = QStringView(name).mid(1).toInt(&ok);
    return ok && id > 0 ? id : 0;
}

namespace {

void SetControlText(QWidget* control, const QString& text) {
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(text);
    else if (auto* group = qobject_cast<QGroupBox*>(control))
        group->setTitle(text);
    else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        // Cleared first so that applying texts again replaces the items instead of adding to them.
        combo->clear();
        combo->addItems(text.split(u'\n'));
    } else if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setText(text);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(control))
        plain->setPlainText(text);
    else if (auto* rich = qobject_cast<QTextEdit*>(control))
        rich->setPlainText(text);
    else
        control->setWindowTitle(text);
}

} // namespace

bool CDialogTemplate::Build(const CResourceModule& module, int id, QWidget* host) {
    const QString path = module.DialogTemplatePath(id);
    if (!host || path.isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QUiLoader loader;
    // The host becomes the form's parent and so deletes it with itself; it also lets the search by
    // name in ApplyTexts reach the controls.
    QWidget* form = loader.load(&file, host);
    if (!form)
        return false;
    // The template's top-level widget becomes an inner widget of the host, so that the host
    // (often a QDialog subclass with its own behaviour) stays the window.
    form->setWindowFlags(Qt::Widget);
    // Qt allows one layout per widget, so the host must come without one, and Build suits a host
    // once.
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form);
    host->setWindowTitle(form->windowTitle());
    host->setMinimumSize(form->minimumSize());
    host->resize(form->size());
    // Comes last because the controls must exist by now, and so that a text with id 0 overrides
    // the caption taken from the template.
    ApplyTexts(module, id, host);
    return true;
}

void CDialogTemplate::ApplyTexts(const CResourceModule& module, int id, QWidget* root) {
    if (!root)
        return;
    for (const auto& [control, text] : module.DialogTexts(id)) {
        if (control == 0) {
            root->setWindowTitle(text);
            continue;
        }
        // Several widgets may share an id (a radio group); all take the text.
        for (QWidget* widget : root->findChildren<QWidget*>(ControlName(control)))
            SetControlText(widget, text);
    }
}
