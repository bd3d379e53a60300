/*
 * Shows the presenter window full screen on a chosen screen and brings the main window back
 * afterwards. Enter and MoveToNextScreen both end in ShowOn, which makes the window on first use
 * and reuses it later; Leave just hides it. The screen shown on is held apart from the user's
 * choice, so the choice outlasts leaving full screen.
 */
#include "views/FullScreenPresenter.h"

#include "views/PresenterScreens.h"
#include "views/PresenterWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QToolBar>
#include <QWidget>
#include <QWindow>

namespace {
// Screens of separate X screens may share a name: the place and size tell them apart.
QString ScreenKey(const QScreen* screen) {
    const QRect g = screen->geometry();
    return QStringLiteral("%1 %2,%3 %4x%5").arg(screen->name()).arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height());
}

// Same order as QGuiApplication::screens(), so an index chosen from these names also picks the
// screen.
QStringList ScreenNames() {
    QStringList names;
    for (const QScreen* screen : QGuiApplication::screens())
        names.append(ScreenKey(screen));
    return names;
}
} // namespace

CFullScreenPresenter::CFullScreenPresenter(QWidget* main, Hooks presenterHooks, QObject* parent)
    : QObject(parent), mainWindow(main), hooks(std::move(presenterHooks)) {
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &CFullScreenPresenter::OnScreenRemoved);
}

// Defined here because destroying the unique_ptr needs the complete CPresenterWindow type, which
// the header only declares.
CFullScreenPresenter::~CFullScreenPresenter() = default;

bool CFullScreenPresenter::IsShown() const { return window && window->isVisible(); }

void CFullScreenPresenter::Toggle() {
    if (IsShown())
        Leave();
    else
        Enter();
}

QScreen* CFullScreenPresenter::TargetScreen() const {
    if (IsShown() && shownOn)
        return shownOn;
    const QList<QScreen*> screens = QGuiApplication::screens();
    // -1 stands for a main window that is gone or whose screen is not listed.
    const int mainScreen = mainWindow && mainWindow->screen() ? int(screens.indexOf(mainWindow->screen())) : -1;
    const int index = PresenterScreens::Choose(ScreenNames(), mainScreen, chosenScreen);
    return index >= 0 ? screens[index] : nullptr;
}

void CFullScreenPresenter::Enter() { ShowOn(TargetScreen()); }

void CFullScreenPresenter::MoveToNextScreen() {
    const QList<QScreen*> screens = QGuiApplication::screens();
    const int next = PresenterScreens::Next(int(screens.size()), int(screens.indexOf(TargetScreen())));
    if (next < 0)
        return;
    // Kept as a key rather than a pointer, so it does not dangle when the screen is unplugged.
    // When nothing is shown yet, this call also opens full screen.
    chosenScreen = ScreenKey(screens[next]);
    ShowOn(screens[next]);
}

void CFullScreenPresenter::ShowOn(QScreen* screen) {
    if (!screen)
        return;
    if (!window) {
        window = std::make_unique<CPresenterWindow>(hooks.source);
        window->setWindowTitle(mainWindow ? mainWindow->windowTitle() : QString());
        if (hooks.makeToolBar)
            window->SetToolBar(hooks.makeToolBar());
        window->addActions(hooks.shortcuts);
        connect(window.get(), &CPresenterWindow::LeaveRequested, this, &CFullScreenPresenter::Leave);
    }
    // A full-screen window moves to another screen only as a normal one.
    if (window->isVisible())
        window->hide();
    window->setWindowState(Qt::WindowNoState);
    // windowHandle() is null until the native window exists.
    window->winId(); // the native window, so it can be given its screen before it shows
    if (QWindow* native = window->windowHandle())
        native->setScreen(screen);
    window->setGeometry(screen->geometry());
    window->showFullScreen();
    window->raise();
    window->activateWindow();
    shownOn = screen;
}

void CFullScreenPresenter::Leave() {
    if (!window || !window->isVisible())
        return;
    window->hide();
    shownOn = nullptr;
    if (mainWindow) {
        mainWindow->raise();
        mainWindow->activateWindow();
    }
}

void CFullScreenPresenter::OnScreenRemoved(QScreen* screen) {
    // The picture goes back to the window the user works in, and the user is told why.
    if (!IsShown() || (shownOn && shownOn != screen))
        return;
    // Leaving comes first, so the main window is in front before the user is told.
    Leave();
    if (hooks.screenLost)
        hooks.screenLost();
}
