#pragma once

#include "DocumentFakes.h"

#include "document/doc/OrdaneDoc.h"
#include "views/IThumbStripHost.h"
#include "views/ThumbStrip.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

// The widget side of the strip, as far as its logic sees it.
class CFakeStripHost : public IThumbStripHost {
public:
    int ThumbClientWidth() const override { return width; }
    int TopVisibleItem() const override { return topItem; }
    int VisibleItemCount() const override { return visibleCount; }
    int ScrollValue() const override { return 0; }
    int ScrollMaximum() const override { return 0; }
    void ScrollToItem(int index) override { scrolledTo.push_back(index); }
    void ApplyBoxSize(int w, int h) override { appliedBox = QSize(w, h); }

    int width = 300;
    int topItem = 0;
    int visibleCount = 12;
    std::vector<int> scrolledTo;
    QSize appliedBox;
};

// Holds every thumbnail drawing until released, so a load can be caught while it runs.
class CRenderGate {
public:
    static constexpr std::chrono::seconds kLimit{60};

    QImage Render(const QString& path, QSize box);
    void Release();
    // A drawing waited out the limit without a release.
    bool Expired();

private:
    std::mutex mutex;
    std::condition_variable released;
    bool open = false;
    bool expired = false;
};

// A document with fakes around it, a strip on a fake host, and a folder for picture files.
class ThumbStripTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A small JPEG picture in `dir` (the test folder when empty).
    QString MakeJpeg(const QString& name, const QString& dir = QString(), int width = 64, int height = 48);
    QString SubFolder(const QString& name);
    // Waits for the full load and the append loader, then delivers their thumbnails; false
    // when the full load is still running after a generous limit.
    [[nodiscard]] bool WaitForLoads();
    static constexpr int kLoadLimitMilliseconds = 60000;
    QStringList StripPaths() const;
    bool AllThumbnailsDrawn() const;

    QTemporaryDir folder;
    CFakeMessageBoxes boxes;
    CFakeDragSource drag;
    CFakeFrame frame;
    CFakePane pane;
    int thumbnailNum = 3;
    std::unique_ptr<COrdaneDoc> doc;
    CFakeStripHost host;
    std::unique_ptr<CThumbStrip> ownStrip;
    CThumbStrip* strip = nullptr; // the strip the document reaches
};
