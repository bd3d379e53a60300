#pragma once

#include <QWidget>

class CResourceModule;
class QLineEdit;

// The search bar (template 181): an edit for the text to find, "search" (1083) and "show
// all" (1085). The buttons only raise their command; the document does the work.
class CSearchBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTemplate = 181;
    static constexpr int kEdit = 1084;
    static constexpr int kSearch = 1083;
    static constexpr int kShowAll = 1085;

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
