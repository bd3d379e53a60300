#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>

class IPresentedPicture;
class QToolBar;

// The picture on a screen of its own, filling it: it paints what its source shows whenever the
// source has something new, and shows a small toolbar at the top while the pointer moves,
// hiding it (and the pointer) a few seconds after the pointer rests. Escape asks to leave.
class CPresenterWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kToolbarHideMilliseconds = 3000;

    // `source` gives what to paint now (it follows the main window's mode); null: black.
    explicit CPresenterWindow(std::function<IPresentedPicture*()> source, QWidget* parent = nullptr);

    // The toolbar that appears with the pointer; the window takes it over.
    void SetToolBar(QToolBar* bar);
    QToolBar* ToolBar() const { return toolBar; }
    bool ToolBarShown() const;
    void SetToolbarHideMilliseconds(int milliseconds) { hideTimer.setInterval(milliseconds); }

    // What painting cost, for the benchmark: paints and their time.
    struct PaintFigures {
        std::uint64_t paints = 0;
        double totalMilliseconds = 0;
        double worstMilliseconds = 0;
    };
    const PaintFigures& Figures() const { return figures; }
    void ResetFigures() { figures = {}; }

signals:
    void LeaveRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Poll();
    void RevealToolBar();
    void HideToolBar();
    void PlaceToolBar();

    std::function<IPresentedPicture*()> source;
    QToolBar* toolBar = nullptr;
    QTimer pollTimer;
    QTimer hideTimer;
    std::uint64_t paintedVersion = ~std::uint64_t(0);
    IPresentedPicture* paintedSource = nullptr;
    PaintFigures figures;
};
