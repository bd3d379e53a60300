#pragma once

#include "platform/commands/CommandIds.h"

#include <QImage>
#include <QList>
#include <QWidget>

#include <functional>

class CResourceModule;
class CSkinButton;

// The control panel under the thumbnail strip (template 130): its push buttons become round
// skinned buttons (1000 picture or live mode, 1019 list a folder, 32792 capture settings,
// 32807 take a photograph) over the panel's own background picture. A button's click raises
// its command.
class CLeftFormView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTemplate = 130;
    static constexpr int kButtonIds[] = {CommandId::SwitchViewMode, CommandId::BrowseFolder,
                                         CommandId::CaptureSettings, CommandId::TakePhoto};

    // The skin files of the panel, by their keys in the configuration.
    struct SkinFiles {
        QString buttonNormal;   // btnNormal
        QString buttonPressed;  // btnSelected
        QString buttonHover;    // btnHover
        QString buttonDisabled; // btnDisabled
        QString background;     // leftFormBack
    };

    CLeftFormView(const CResourceModule& module, SkinFiles skins, std::function<void(int)> raiseCommand,
                  QWidget* parent = nullptr);

    // The skinned button of that command; null when the template has no such button.
    CSkinButton* Button(int id) const;
    // The corner ellipse of a round button `height` pixels tall: h/4 + h/2 wide and high.
    static int CornerSize(int height);
    // The shape of a round button over `rect`.
    static QRegion RoundButtonRegion(const QRect& rect);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SkinButtons();
    void Shape(CSkinButton* button) const;

    SkinFiles skins;
    std::function<void(int)> raiseCommand;
    QList<CSkinButton*> buttons;
    QImage background;
    bool backgroundLoaded = false;
};
