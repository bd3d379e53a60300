#pragma once

#include <QDialog>

class CResourceModule;
class CStaticLink;

// The About box (template 100): the maker's link in control 1082 and the version line in
// control 1087, filled in when the dialog is built; OK or Cancel closes it.
class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kTemplate = 100;
    static constexpr int kLinkControl = 1082;
    static constexpr int kVersionControl = 1087;
    static constexpr int kOk = 1;
    static constexpr int kCancel = 2;

    CAboutDlg(const CResourceModule& module, const QString& url, const QString& version,
              const QString& engineVersion, QWidget* parent = nullptr);

    CStaticLink* LinkControl() const { return linkControl; }

private:
    CStaticLink* linkControl = nullptr;
};
