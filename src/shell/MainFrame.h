#pragma once

#include "platform/commands/CommandTarget.h"

#include <QMainWindow>
#include <QStringList>

class CCommandBinder;
class CResourceModule;
class QLabel;
class QPlainTextEdit;
class QSplitter;
class QToolBar;

// The program's top-level window: menu 128 and toolbar 128 of the language module, the five
// status panes, and a right-hand column whose lower row is the recognition pane. It accepts
// files dropped from the desktop and hands them on.
class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kStatusPaneCount = 5;

    CMainFrame(const CResourceModule& module, CCommandBinder& binder, QWidget* parent = nullptr);
    ~CMainFrame() override;

    // Builds menu, toolbar and status bar; false when the module lacks menu 128 or toolbar 128.
    bool Create();

    const CCommandTarget& CommandTarget() const { return frameTarget; }
    // The command target of the active view; null while no view is active.
    const CCommandTarget* ActiveViewTarget() const { return nullptr; }

    QToolBar* ToolBar() const { return toolBar; }
    QString StatusPaneText(int pane) const;
    void SetStatusPaneText(int pane, const QString& text);

    // The path of the first picture selected in the thumbnail strip; empty when none is.
    QString FirstSelectedPicturePath() const { return {}; }
    void ShowRecognitionPane(bool show);
    bool IsRecognitionPaneOpen() const;
    void SetRecognitionText(const QString& text);
    QString RecognitionText() const;

signals:
    void FilesDropped(const QStringList& paths);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    const CResourceModule& module;
    CCommandBinder& binder;
    CCommandTarget frameTarget;
    QToolBar* toolBar = nullptr;
    QSplitter* rightSplitter = nullptr;
    QPlainTextEdit* recognitionPane = nullptr;
    QList<QLabel*> statusPanes;
};
