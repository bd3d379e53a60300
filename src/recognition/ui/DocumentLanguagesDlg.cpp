/*
 * Shows a list of languages with tick boxes and passes the ticked codes to the choice object when
 * the user confirms. The list is a copy of the choice's entries, filled when the dialog is built
 * and again after a reset. From then on the tick boxes hold the state, and Ticked() reads it back
 * both for enabling OK and for the final hand-over. The reset button calls the choice directly,
 * without waiting for OK.
 */
#include "recognition/ui/DocumentLanguagesDlg.h"

#include "platform/resources/ResourceModule.h"
#include "recognition/DocumentLanguages.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The message boxes' button texts of the language module.
constexpr int kOkString = 61810;
constexpr int kCancelString = 61811;
} // namespace

CDocumentLanguagesDlg::CDocumentLanguagesDlg(const CResourceModule& module, CDocumentLanguageChoice& languageChoice,
                                             const QString& dataFolder, QWidget* parent)
    : QDialog(parent), choice(languageChoice) {
    setWindowTitle(module.String(kCaptionString));
    auto* column = new QVBoxLayout(this);
    const bool none = choice.Entries().empty();
    auto* label = new QLabel(none ? module.String(kNoneInstalledString).arg(QDir::toNativeSeparators(dataFolder))
                                  : module.String(kLabelString),
                             this);
    label->setWordWrap(true);
    column->addWidget(label);
    list = new QListWidget(this);
    list->setObjectName(QStringLiteral("languages"));
    list->setSelectionMode(QAbstractItemView::NoSelection);
    column->addWidget(list);
    label->setBuddy(list);
    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(module.String(kOkString));
    buttons->button(QDialogButtonBox::Cancel)->setText(module.String(kCancelString));
    QPushButton* reset = buttons->addButton(module.String(kDefaultString), QDialogButtonBox::ResetRole);
    reset->setObjectName(QStringLiteral("defaultButton"));
    column->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDocumentLanguagesDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDocumentLanguagesDlg::reject);
    connect(reset, &QPushButton::clicked, this, [this] {
        choice.ResetToDefault();
        ShowChoice();
    });
    connect(list, &QListWidget::itemChanged, this, [this] {
        buttons->button(QDialogButtonBox::Ok)->setEnabled(!Ticked().isEmpty());
    });
    // Comes after the list and the buttons are made, because ShowChoice() uses both.
    ShowChoice();
    resize(sizeHint().expandedTo(QSize(360, 420)));
}

void CDocumentLanguagesDlg::ShowChoice() {
    // Creating and setting up items would raise itemChanged on a half-filled list, so the list's
    // signals stay blocked until this function returns.
    const QSignalBlocker quiet(list);
    list->clear();
    for (const CDocumentLanguageChoice::Entry& entry : choice.Entries()) {
        auto* item = new QListWidgetItem(entry.name, list);
        // The code, not the shown name, is what Ticked() collects.
        item->setData(Qt::UserRole, entry.code);
        item->setToolTip(entry.code);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(entry.chosen ? Qt::Checked : Qt::Unchecked);
    }
    // With the signals blocked the itemChanged handler did not run, so OK is brought up to date
    // here; an empty list disables it.
    buttons->button(QDialogButtonBox::Ok)->setEnabled(!Ticked().isEmpty());
}

QStringList CDocumentLanguagesDlg::Ticked() const {
    QStringList codes;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            codes.append(list->item(i)->data(Qt::UserRole).toString());
    return codes;
}

void CDocumentLanguagesDlg::accept() {
    const QStringList codes = Ticked();
    // Repeats the button's condition, since accept() is public and can be called without OK; the
    // dialog then stays open.
    if (codes.isEmpty())
        return;
    // Stored before the base call, which ends the dialog, so a caller returning from exec() finds
    // the new choice in place.
    choice.SetChosen(codes);
    QDialog::accept();
}
