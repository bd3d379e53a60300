#pragma once

#include <QDialog>

class CDocumentLanguageChoice;
class CResourceModule;
class QDialogButtonBox;
class QListWidget;

// The document-languages dialog: every installed language by its name in the interface
// language, the chosen ones ticked, several at once, a button back to the interface
// language's list. OK hands the ticks to the choice; at least one language stays ticked.
class CDocumentLanguagesDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kCaptionString = 62881;
    static constexpr int kLabelString = 62882;
    static constexpr int kNoneInstalledString = 62884;
    static constexpr int kDefaultString = 62885;

    // `dataFolder` is named when no language is installed.
    CDocumentLanguagesDlg(const CResourceModule& module, CDocumentLanguageChoice& choice, const QString& dataFolder,
                          QWidget* parent = nullptr);

    QListWidget* List() const { return list; }
    QDialogButtonBox* Buttons() const { return buttons; }

    void accept() override;

private:
    void ShowChoice();
    QStringList Ticked() const;

    CDocumentLanguageChoice& choice;
    QListWidget* list = nullptr;
    QDialogButtonBox* buttons = nullptr;
};
