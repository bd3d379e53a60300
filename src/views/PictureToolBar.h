#pragma once

#include <QToolBar>

class CResourceModule;

// The main toolbar: every button shows its picture from three strips of the language module,
// one for each state (normal, under the pointer, disabled).
class CPictureToolBar : public QToolBar {
    Q_OBJECT
public:
    explicit CPictureToolBar(const CResourceModule& module, QWidget* parent = nullptr);

    // Cuts the strips into pictures `buttonWidth` wide and gives button i (separators not
    // counted) picture i of each. Stops at the first state whose strip is missing or holds
    // no picture and returns false; the states before it keep their pictures. A disabled
    // id of 0 sets no disabled pictures.
    bool SetStateImages(int buttonWidth, int normalId, int hotId, int disabledId);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const CResourceModule& module;
};
