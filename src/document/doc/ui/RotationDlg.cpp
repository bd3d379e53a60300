/*
 * Shows an angle and a keep-size box and turns what the user leaves there into two values for the
 * caller to read after OK. The constructor fills the controls from the starting values, and
 * accept() writes the members back only once the angle has passed. A cancelled dialog therefore
 * still reports what it was given.
 */
#include "document/doc/ui/RotationDlg.h"

#include "platform/resources/DialogTemplate.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>

#include <cmath>

CRotationDlg::CRotationDlg(const CResourceModule& module, float initialAngle, bool initialKeepSize,
                           std::function<void(int)> refuseAngle, QWidget* parent)
    : QDialog(parent), refuse(std::move(refuseAngle)), angle(initialAngle), keepSize(initialKeepSize) {
    if (!CDialogTemplate::Build(module, kTemplate, this))
        return;
    angleEdit = FindControl<QLineEdit>(this, kAngle);
    keepSizeBox = FindControl<QCheckBox>(this, kKeepSize);
    if (angleEdit) {
        angleEdit->setText(QString::number(static_cast<double>(angle), 'f', 1));
        angleEdit->selectAll();
        angleEdit->setFocus();
    }
    if (keepSizeBox)
        keepSizeBox->setChecked(keepSize);
    if (auto* ok = FindControl<QAbstractButton>(this, kOk))
        connect(ok, &QAbstractButton::clicked, this, &CRotationDlg::accept);
    if (auto* cancel = FindControl<QAbstractButton>(this, kCancel))
        connect(cancel, &QAbstractButton::clicked, this, &CRotationDlg::reject);
}

void CRotationDlg::accept() {
    if (angleEdit) {
        bool ok = false;
        const float value = angleEdit->text().trimmed().toFloat(&ok);
        // toFloat also reads "inf" and "nan" as numbers, so its ok flag alone is not enough. A
        // refusal leaves the angle member as it was.
        if (!ok || !std::isfinite(value)) {
            if (refuse)
                refuse(kStringBadAngle);
            angleEdit->selectAll();
            angleEdit->setFocus();
            return;
        }
        angle = value;
    }
    if (keepSizeBox)
        keepSize = keepSizeBox->isChecked();
    QDialog::accept();
}
