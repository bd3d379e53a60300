#pragma once

#include "capture/CompareZoom.h"

#include <QImage>
#include <QPoint>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>

class CPictureBuffer;
class QToolButton;

// Hands the latest live frame (bottom-up 24-bit BGR) to the reader; false when there is none.
using LiveFrameReader = std::function<bool(const std::function<void(const CPictureBuffer&)>&)>;

// One half of the comparison: the live picture or a photograph, with a zoom and position of
// its own (the wheel zooms about the pointer, a drag moves the picture).
class CComparePane : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRefreshMilliseconds = 100;

    explicit CComparePane(QWidget* parent = nullptr);

    // Shows the live picture, read through `reader`, refreshed ten times a second.
    void ShowLive(LiveFrameReader reader);
    // False when the file cannot be read; the pane then keeps what it showed.
    bool ShowPicture(const QString& path);
    void SetPlaceholder(const QString& text);
    bool IsLive() const { return static_cast<bool>(live); }
    const QString& PicturePath() const { return path; }
    CCompareZoom& Zoom() { return zoom; }
    const CCompareZoom& Zoom() const { return zoom; }
    void Fit();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    LiveFrameReader live;
    QImage picture;
    QString path;
    QString placeholder;
    CCompareZoom zoom;
    QTimer refresh;
    QPoint dragFrom;
    bool dragging = false;
};

// The live picture and a photograph side by side, or two photographs: each half chooses
// what it shows and keeps its own zoom.
class CCompareWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kStringTitle = 63120;
    static constexpr int kStringLive = 63121;
    static constexpr int kStringPhotograph = 63122;
    static constexpr int kStringFit = 63123;
    static constexpr int kStringChooseTitle = 63124;
    static constexpr int kStringChooseFilter = 63125;
    static constexpr int kStringUnreadable = 63126; // %1: the file
    static constexpr int kStringChoosePrompt = 63127;
    static constexpr int kStringNoCamera = 63128;
    static constexpr int kStringLiveTip = 63129;
    static constexpr int kStringPhotographTip = 63130;
    static constexpr int kStringFitTip = 63131;

    struct Hooks {
        LiveFrameReader live; // null: no camera, only photographs
        std::function<QString(int id)> loadString;
        // Asks for a photograph to show; empty: none chosen. Null: a file dialog.
        std::function<QString(const QString& folder)> choosePicture;
        // Shows a warning; null: nothing is shown.
        std::function<void(const QString& text)> tell;
        QString folder; // where the choice starts
    };

    explicit CCompareWindow(Hooks hooks, QWidget* parent = nullptr);

    // The live picture on the left (a photograph when there is no camera) and `photograph`
    // on the right.
    void Present(const QString& photograph);
    // Two photographs; an empty path leaves that half as it is.
    void PresentPictures(const QString& left, const QString& right);
    CComparePane& Left() { return *panes[0]; }
    CComparePane& Right() { return *panes[1]; }
    QToolButton* LiveButton(int side) const { return liveButtons[side]; }
    QToolButton* PhotographButton(int side) const { return pictureButtons[side]; }
    // Lets the user pick the photograph for one half (0 left, 1 right).
    void ChoosePhotograph(int side);

private:
    QString String(int id) const;
    void ShowLiveIn(CComparePane& pane);

    Hooks hooks;
    CComparePane* panes[2] = {};
    QToolButton* liveButtons[2] = {};
    QToolButton* pictureButtons[2] = {};
};
