#pragma once

#include "views/IThumbStripHost.h"

#include <QListView>
#include <QTimer>

#include <functional>
#include <memory>

class CCommandBinder;
class COrdaneDoc;
class CResourceModule;
class CThumbStrip;

// The thumbnail strip on screen: a list view in icon mode over CThumbStrip, which holds the
// list, the selection and the loading. The view only turns clicks, keys, the context menu
// and drags into the strip's operations.
class CThumbView : public QListView, public IThumbStripHost {
    Q_OBJECT
public:
    static constexpr int kContextMenu = 155;

    // `module` and `binder` give the context menu; either may be null (no menu then).
    CThumbView(COrdaneDoc* document, std::function<int()> thumbnailNum, const CResourceModule* module = nullptr,
               CCommandBinder* binder = nullptr, QWidget* parent = nullptr);
    ~CThumbView() override;

    CThumbStrip& Strip() { return *strip; }

    // IThumbStripHost
    int ThumbClientWidth() const override;
    int TopVisibleItem() const override;
    int VisibleItemCount() const override;
    int ScrollValue() const override;
    int ScrollMaximum() const override;
    void ScrollToItem(int index) override;
    void ApplyBoxSize(int width, int height) override;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::unique_ptr<CThumbStrip> strip;
    const CResourceModule* module;
    CCommandBinder* binder;
    QTimer widthSettled;  // a new width redraws the thumbnails once the resizing stops
    QTimer scrollSettled; // the rows come into view are drawn once the scrolling pauses
};
