/*
 * Builds the bar from a dialog template and turns button clicks and Enter into CommandRaised
 * signals. If the build fails, the edit stays null, and the methods using it check for that.
 */
#include "recognition/ui/SearchBar.h"

#include "platform/commands/CommandIds.h"
#include "platform/resources/DialogTemplate.h"

#include <QLineEdit>
#include <QPushButton>

CSearchBar::CSearchBar(const CResourceModule& module, QWidget* parent) : QWidget(parent) {
    if (!CDialogTemplate::Build(module, kTemplate, this))
        return;
    edit = FindControl<QLineEdit>(this, kEdit);
    // The id is captured by value, because the handlers run long after the loop has ended.
    for (int id : {CommandId::Search, CommandId::ShowAllPictures}) {
        if (auto* button = FindControl<QPushButton>(this, id))
            connect(button, &QPushButton::clicked, this, [this, id] { emit CommandRaised(id); });
    }
    // Enter in the edit searches, as the bar's default button would in a dialog.
    if (edit)
        connect(edit, &QLineEdit::returnPressed, this, [this] { emit CommandRaised(CommandId::Search); });
}

QString CSearchBar::SearchText() const { return edit ? edit->text() : QString(); }

void CSearchBar::ShowAndFocus() {
    show();
    if (edit)
        edit->setFocus(Qt::OtherFocusReason);
}
