/*
 * Connects the controls of a resize dialog to CResizeRules, which does all the arithmetic. Each
 * edit takes the same path: Follow reads the controls into a ResizeFields, applies one rule and
 * writes back what changed. Accepting judges the fields once more and closes the dialog only if
 * they give a size.
 */
#include "document/doc/ui/ResizeDlg.h"

#include "platform/resources/DialogTemplate.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

CResizeDlg::CResizeDlg(const CResourceModule& module, int width, int height, std::function<void(int)> refuseSize,
                       QWidget* parent)
    : QDialog(parent), rules(width, height), refuse(std::move(refuseSize)) {
    if (!CDialogTemplate::Build(module, kTemplate, this))
        return;
    scaleEdit = FindControl<QLineEdit>(this, kScale);
    widthEdit = FindControl<QLineEdit>(this, kWidth);
    heightEdit = FindControl<QLineEdit>(this, kHeight);
    keepRatio = FindControl<QCheckBox>(this, kKeepRatio);
    byScale = FindControl<QRadioButton>(this, kByScale);
    bySize = FindControl<QRadioButton>(this, kBySize);
    // Below this point the three edits are used without null tests, so IsBuilt must vouch for
    // them. The check box and radio buttons may be missing and are tested at each use.
    if (!IsBuilt())
        return;
    // Only the user's typing moves the other fields; what the rules write back does not.
    connect(scaleEdit, &QLineEdit::textEdited, this, [this] { Follow(&CResizeRules::ScaleEdited); });
    connect(widthEdit, &QLineEdit::textEdited, this, [this] { Follow(&CResizeRules::WidthEdited); });
    connect(heightEdit, &QLineEdit::textEdited, this, [this] { Follow(&CResizeRules::HeightEdited); });
    // Ticking the box keeps the width and recomputes the height from it.
    if (keepRatio)
        connect(keepRatio, &QAbstractButton::clicked, this, [this] { Follow(&CResizeRules::WidthEdited); });
    if (byScale)
        connect(byScale, &QAbstractButton::clicked, this, [this] { EnableByScale(true); });
    if (bySize)
        connect(bySize, &QAbstractButton::clicked, this, [this] { EnableByScale(false); });
    if (auto* ok = FindControl<QAbstractButton>(this, kOk))
        connect(ok, &QAbstractButton::clicked, this, &CResizeDlg::accept);
    if (auto* cancel = FindControl<QAbstractButton>(this, kCancel))
        connect(cancel, &QAbstractButton::clicked, this, &CResizeDlg::reject);

    // The scale is written only here: later rules leave it as the user typed it.
    const ResizeFields opening = rules.Opening();
    scaleEdit->setText(opening.scale);
    WriteFields(opening);
    // Needed as a separate call: setChecked in WriteFields does not emit clicked, so the radio
    // handlers that enable the edits do not run.
    EnableByScale(true);
    scaleEdit->selectAll();
    scaleEdit->setFocus();
}

ResizeFields CResizeDlg::ReadFields() const {
    ResizeFields fields;
    fields.scale = scaleEdit->text();
    fields.width = widthEdit->text();
    fields.height = heightEdit->text();
    fields.keepRatio = keepRatio && keepRatio->isChecked();
    // Without a by-size button the scale is the way chosen.
    fields.byScale = !bySize || !bySize->isChecked();
    return fields;
}

void CResizeDlg::WriteFields(const ResizeFields& fields) {
    // Rewriting an edit the user is typing in would move the cursor: only changed texts go in.
    if (widthEdit->text() != fields.width)
        widthEdit->setText(fields.width);
    if (heightEdit->text() != fields.height)
        heightEdit->setText(fields.height);
    if (byScale)
        byScale->setChecked(fields.byScale);
    if (bySize)
        bySize->setChecked(!fields.byScale);
}

void CResizeDlg::EnableByScale(bool scaleChosen) {
    scaleEdit->setEnabled(scaleChosen);
    widthEdit->setEnabled(!scaleChosen);
    heightEdit->setEnabled(!scaleChosen);
    if (keepRatio)
        keepRatio->setEnabled(!scaleChosen);
}

// The rule works on a snapshot, so the controls change only once it has finished. The text just
// typed normally comes back unchanged, and WriteFields then leaves that edit and its cursor alone.
void CResizeDlg::Follow(void (CResizeRules::*rule)(ResizeFields&) const) {
    ResizeFields fields = ReadFields();
    // An emptied scale changes nothing, not even the chosen way.
    if (rule == &CResizeRules::ScaleEdited && fields.scale.isEmpty())
        return;
    (rules.*rule)(fields);
    WriteFields(fields);
}

void CResizeDlg::accept() {
    // A dialog that was not built has no edits to read, so it closes with newWidth and newHeight
    // untouched.
    if (IsBuilt()) {
        const CResizeRules::Refusal refusal = rules.Judge(ReadFields(), newWidth, newHeight);
        if (refusal != CResizeRules::Refusal::None) {
            if (refuse)
                refuse(refusal == CResizeRules::Refusal::Scale ? kStringBadScale : kStringZeroSize);
            // By scale the size edits are disabled and could not take the focus, so a size that
            // came out as zero also leads back to the scale. By size, the width edit stands for
            // both.
            QLineEdit* wrong = refusal == CResizeRules::Refusal::Scale || (byScale && byScale->isChecked())
                                   ? scaleEdit
                                   : widthEdit;
            wrong->selectAll();
            wrong->setFocus();
            return;
        }
    }
    QDialog::accept();
}
