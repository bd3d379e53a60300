#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class CPresenterWindow;
class IPresentedPicture;
class QAction;
class QScreen;
class QToolBar;
class QWidget;

// Full screen: what the upper right pane shows fills a screen of its own (the projector when
// one is connected) while the main window stays usable on the other. Chooses the screen, puts
// the presenter window there and takes it away again, also when its screen goes.
class CFullScreenPresenter : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<IPresentedPicture*()> source; // what the pane shows now
        std::function<QToolBar*()> makeToolBar;     // the presenter window's own toolbar
        QList<QAction*> shortcuts;                  // the keys that work there as in the main window
        std::function<void()> screenLost;           // its screen was unplugged: tell the user
    };

    CFullScreenPresenter(QWidget* mainWindow, Hooks hooks, QObject* parent = nullptr);
    ~CFullScreenPresenter() override;

    bool IsShown() const;
    void Toggle();
    void Enter();
    void Leave();
    // Full screen on the next screen (and that one chosen for the rest of the run).
    void MoveToNextScreen();

    CPresenterWindow* Window() const { return window.get(); }
    // The screen it shows on, or would show on now.
    QScreen* TargetScreen() const;

private:
    void ShowOn(QScreen* screen);
    void OnScreenRemoved(QScreen* screen);

    QPointer<QWidget> mainWindow;
    Hooks hooks;
    std::unique_ptr<CPresenterWindow> window;
    QPointer<QScreen> shownOn;
    QString chosenScreen; // the user's choice in this run, by the screen's name and place
};
