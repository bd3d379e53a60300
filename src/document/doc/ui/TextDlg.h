#pragma once

#include "document/doc/TextStampRules.h"

#include <QDialog>

class CResourceModule;
class QAbstractButton;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QSlider;

// The text dialog (template 179): the text to place with its font, colour, alignment,
// smoothing and background box. The rules live in CTextStampRules; this class only shows
// them and opens the font and colour dialogs.
class CTextDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kTemplate = 179;
    static constexpr int kText = 1023;
    static constexpr int kFont = 1069;
    static constexpr int kTextColor = 1070;
    static constexpr int kBackColor = 1071;
    static constexpr int kOpaque = 1031;
    static constexpr int kOpacity = 1072;
    static constexpr int kOpacityText = 1073;
    static constexpr int kRound = 1074;
    static constexpr int kRoundText = 1075;
    static constexpr int kSmooth = 1077;
    static constexpr int kAlignLeft = 1025;
    static constexpr int kAlignCentre = 1021;
    static constexpr int kAlignRight = 1076;
    static constexpr int kOk = 1;
    static constexpr int kCancel = 2;

    // `editing`: the settings are those of a placed text, shown as they are (see CTextStampRules).
    CTextDlg(const CResourceModule& module, const TextStampSettings& settings, bool editing = false,
             QWidget* parent = nullptr);

    bool IsBuilt() const { return textEdit != nullptr; }
    // After OK: the settings chosen.
    const TextStampSettings& Result() const { return chosen; }
    const CTextStampRules& Rules() const { return rules; }

public slots:
    void accept() override;

protected:
    // The font and colour dialogs; tests answer them without a window.
    virtual bool ChooseFont(QFont& font);
    virtual bool ChooseColor(QColor& color);

private:
    void OnFont();
    void OnColor(bool background);
    void ShowBoxControls();
    void ShowSliderTexts();
    void RestyleEdit();
    void ConnectSlider(QSlider* slider, CTextStampRules::Slider which);

    CTextStampRules rules;
    TextStampSettings chosen;
    QPlainTextEdit* textEdit = nullptr;
    QCheckBox* opaqueBox = nullptr;
    QCheckBox* smoothBox = nullptr;
    QAbstractButton* backColorButton = nullptr;
    QSlider* opacitySlider = nullptr;
    QSlider* roundSlider = nullptr;
    QLabel* opacityText = nullptr;
    QLabel* roundText = nullptr;
};
