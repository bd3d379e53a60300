#pragma once

#include <QString>
#include <QToolBar>

#include <functional>
#include <map>

class CDrawingSession;
class QAction;

// The drawing's tools, colours and widths, undo, clear and the photograph option as one bar
// of buttons, shown while drawing is on. Each button carries the session's command of the
// same number (a command binder runs it); the bar only follows the session's state.
class CDrawingToolBar : public QToolBar {
    Q_OBJECT
public:
    static constexpr int kStringTitle = 63080;
    static constexpr int kStringTextCaption = 63081;
    static constexpr int kStringTextLabel = 63082;
    static constexpr int kIconSide = 24;
    static constexpr int kTextPromptWidth = 380;

    CDrawingToolBar(CDrawingSession& session, std::function<QString(int)> loadString, QWidget* parent = nullptr);

    // The button of a command; null when the bar has none.
    QAction* Action(int commandId) const;
    // Asks for the text the text tool places; empty when cancelled.
    static QString AskText(QWidget* owner, const std::function<QString(int)>& loadString);

private:
    void AddButton(int commandId, const QIcon& icon);
    void FollowSession();

    CDrawingSession& session;
    std::function<QString(int)> loadString;
    std::map<int, QAction*> actions;
};
