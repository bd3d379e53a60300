/*
 * Builds the box from its template and then fills in or connects the controls it finds; one that
 * is not found is skipped. The link shows its own address as text.
 */
#include "shell/AboutDlg.h"

#include "platform/resources/DialogTemplate.h"
#include "shell/AboutTexts.h"
#include "shell/StaticLink.h"

#include <QAbstractButton>
#include <QLabel>

CAboutDlg::CAboutDlg(const CResourceModule& module, const QString& url, const QString& version,
                     const QString& engineVersion, QWidget* parent)
    : QDialog(parent) {
    CDialogTemplate::Build(module, kTemplate, this);
    linkControl = CStaticLink::Attach(FindControl<QLabel>(this, kLinkControl), &module);
    if (linkControl) {
        linkControl->SetLink(url);
        linkControl->setText(url);
    }
    // The label's text from the template becomes the first part of the line, so it is read before
    // being replaced.
    if (auto* label = FindControl<QLabel>(this, kVersionControl))
        label->setText(AboutVersionLine(label->text(), version, engineVersion));
    if (auto* ok = FindControl<QAbstractButton>(this, kOk))
        connect(ok, &QAbstractButton::clicked, this, &QDialog::accept);
    if (auto* cancel = FindControl<QAbstractButton>(this, kCancel))
        connect(cancel, &QAbstractButton::clicked, this, &QDialog::reject);
}
