// The main frame's full screen: the upper right pane's picture on a screen of its own, with a
// toolbar of its own and the main window's keys.
#include "shell/MainFrame.h"

#include "base/MessageBoxPresenter.h"
#include "base/MessageBoxTypes.h"
#include "capture/LiveViewPane.h"
#include "platform/commands/CmdUI.h"
#include "platform/commands/CommandBinder.h"
#include "platform/commands/CommandIds.h"
#include "platform/resources/ResourceModule.h"
#include "views/FullScreenPresenter.h"
#include "views/PicturePresentation.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace {
constexpr int kStringScreenLost = 63020;

// The presenter's buttons, in order.
constexpr int kPresenterButtons[] = {CommandId::FullScreen,   CommandId::LiveFreeze,         CommandId::LiveTurnRight,
                                     CommandId::LiveMirror,   CommandId::TakePhoto,          CommandId::FullScreenNextScreen};

void CollectActions(const QList<QAction*>& actions, QList<QAction*>& into) {
    for (QAction* action : actions) {
        if (action->menu())
            CollectActions(action->menu()->actions(), into);
        else if (CCommandBinder::CommandIdOf(action) != 0)
            into.append(action);
    }
}

QAction* FindAction(const QList<QAction*>& actions, int id) {
    for (QAction* action : actions) {
        if (CCommandBinder::CommandIdOf(action) == id)
            return action;
    }
    return nullptr;
}
} // namespace

void CMainFrame::CreateFullScreen() {
    picturePresentation = std::make_unique<CPicturePresentation>(document);
    QList<QAction*> menuActions;
    CollectActions(menuBar()->actions(), menuActions);
    QList<QAction*> shortcuts;
    for (QAction* action : menuActions) {
        if (!action->shortcut().isEmpty())
            shortcuts.append(action);
    }
    CFullScreenPresenter::Hooks hooks;
    hooks.source = [this]() -> IPresentedPicture* {
        if (CentreMode() == kLiveMode && liveView)
            return liveView->Presented();
        return picturePresentation.get();
    };
    hooks.makeToolBar = [this] { return MakePresenterToolBar(); };
    hooks.shortcuts = shortcuts;
    hooks.screenLost = [this] {
        if (messageBoxes)
            messageBoxes->DoMessageBox(module.String(kStringScreenLost), MessageBox::Ok | MessageBox::IconInformation);
    };
    fullScreen = std::make_unique<CFullScreenPresenter>(this, std::move(hooks));
    frameTarget.OnCommand(CommandId::FullScreen, [this] { fullScreen->Toggle(); });
    frameTarget.OnUpdate(CommandId::FullScreen, [this](CCmdUI& ui) {
        ui.Enable(true);
        ui.SetCheck(fullScreen->IsShown());
    });
    frameTarget.OnCommand(CommandId::FullScreenNextScreen, [this] { fullScreen->MoveToNextScreen(); });
    frameTarget.OnUpdate(CommandId::FullScreenNextScreen,
                         [](CCmdUI& ui) { ui.Enable(QGuiApplication::screens().size() > 1); });
}

QToolBar* CMainFrame::MakePresenterToolBar() {
    auto* bar = new QToolBar;
    bar->setObjectName(QStringLiteral("presenterToolBar"));
    QList<QAction*> menuActions;
    CollectActions(menuBar()->actions(), menuActions);
    const QList<QAction*> toolActions = toolBar ? toolBar->actions() : QList<QAction*>();
    for (int id : kPresenterButtons) {
        // The main toolbar's larger picture where it has the button, else the menu's.
        QAction* model = FindAction(toolActions, id);
        QAction* item = FindAction(menuActions, id);
        if (!model)
            model = item;
        if (!model)
            continue;
        auto* action = bar->addAction(model->icon(), item ? item->text() : model->text());
        action->setToolTip(model->toolTip());
        action->setStatusTip(model->statusTip());
        action->setCheckable(model->isCheckable() || (item && item->isCheckable()));
        CCommandBinder::SetCommandId(action, id);
    }
    if (toolBar)
        bar->setIconSize(toolBar->iconSize());
    binder.BindToolBar(bar); // its buttons follow the commands' states while it is shown
    return bar;
}
