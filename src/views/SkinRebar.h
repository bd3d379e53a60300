#pragma once

#include <QImage>
#include <QString>
#include <QToolBar>

// The main window's tool band: a fixed bar whose background is the tool-band skin image
// repeated across its width. The picture toolbar sits inside it.
class CSkinRebar : public QToolBar {
    Q_OBJECT
public:
    explicit CSkinRebar(QWidget* parent = nullptr);

    // The skin file; it is read when the band is first painted.
    void SetSkinImagePath(const QString& path);
    const QImage& SkinImage();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString skinPath;
    QImage skin;
    bool skinLoaded = false;
};
