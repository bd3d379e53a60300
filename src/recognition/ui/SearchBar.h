#pragma once

#include <QWidget>

class CResourceModule;
class QLineEdit;

// The search bar (template 181): an edit for the text to find, "search" (CommandId::Search)
// and "show all" (CommandId::ShowAllPictures). The buttons only raise their command; the document does the work.
class CSearchBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTemplate = 181;
    static constexpr int kEdit = 1084;

    explicit CSearchBar(const CResourceModule& module, QWidget* parent = nullptr);
    bool IsBuilt() const { return edit != nullptr; }

    QString SearchText() const;
    // Shows the bar and puts the keyboard focus into its edit.
    void ShowAndFocus();

signals:
    void CommandRaised(int commandId);

private:
    QLineEdit* edit = nullptr;
};
