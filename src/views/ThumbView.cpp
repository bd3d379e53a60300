#include "views/ThumbView.h"

#include "platform/commands/CommandBinder.h"
#include "platform/resources/MenuBuilder.h"
#include "views/ThumbStrip.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>

namespace {
constexpr int kLabelHeightLines = 2; // room under each thumbnail for its file name
constexpr int kItemSpacing = 6;
constexpr int kRefreshDelay = 200; // milliseconds after the last change of width
constexpr int kScrollDelay = 80;   // milliseconds after the last scroll step
} // namespace

CThumbView::CThumbView(COrdaneDoc* document, std::function<int()> thumbnailNum, const CResourceModule* resourceModule,
                       CCommandBinder* commandBinder, QWidget* parent)
    : QListView(parent),
      strip(std::make_unique<CThumbStrip>(document, std::move(thumbnailNum))),
      module(resourceModule),
      binder(commandBinder) {
    setObjectName(QStringLiteral("thumbView"));
    setViewMode(QListView::IconMode);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionRectVisible(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSpacing(kItemSpacing);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::CopyAction);
    setTextElideMode(Qt::ElideMiddle);
    setModel(&strip->List());
    setSelectionModel(&strip->Selection());
    strip->SetHost(this);
    widthSettled.setSingleShot(true);
    widthSettled.setInterval(kRefreshDelay);
    connect(&widthSettled, &QTimer::timeout, this, [this] {
        if (isVisible())
            strip->StartLoading();
    });
    // Only the thumbnails near the rows in view are held: scrolling draws the others again,
    // on the loader's workers, once the bar rests for a moment.
    scrollSettled.setSingleShot(true);
    scrollSettled.setInterval(kScrollDelay);
    connect(&scrollSettled, &QTimer::timeout, this, [this] { strip->LoadVisibleRows(); });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, &scrollSettled, qOverload<>(&QTimer::start));
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, &scrollSettled, qOverload<>(&QTimer::start));
}

CThumbView::~CThumbView() {
    // Loaders first: their thumbnails have nowhere to go once the view is gone.
    strip->StopLoading();
}

int CThumbView::ThumbClientWidth() const {
    // The vertical bar is always shown, so the viewport is the width that stays for thumbnails.
    return viewport()->width();
}

int CThumbView::TopVisibleItem() const {
    // The probe lies one pixel past the spacing, at (7, 7) with a spacing of 6, to land in the
    // first cell rather than in the gap before it.
    const QModelIndex top = indexAt(QPoint(spacing() + 1, spacing() + 1));
    return top.isValid() ? top.row() : -1;
}

int CThumbView::VisibleItemCount() const {
    const QSize grid = gridSize();
    if (grid.width() <= 0 || grid.height() <= 0)
        return 1;
    const int columns = std::max(1, viewport()->width() / grid.width());
    // A row cut at the top and one at the bottom are in view too.
    const int rows = viewport()->height() / grid.height() + 2;
    return columns * rows;
}

int CThumbView::ScrollValue() const { return verticalScrollBar()->value(); }

int CThumbView::ScrollMaximum() const { return verticalScrollBar()->maximum(); }

void CThumbView::ScrollToItem(int index) { scrollTo(model()->index(index, 0), QAbstractItemView::EnsureVisible); }

void CThumbView::ApplyBoxSize(int width, int height) {
    const QSize box(width, height);
    setIconSize(box);
    const int labelHeight = fontMetrics().height() * kLabelHeightLines;
    // A 200 x 150 box with a font height of 16 gives a cell of 212 x 194: 12 for the margins both
    // ways and 32 for the label. The lower limit of 1 covers an empty box.
    setGridSize(QSize(std::max(width, 1) + 2 * kItemSpacing, height + labelHeight + 2 * kItemSpacing));
}

void CThumbView::mouseReleaseEvent(QMouseEvent* event) {
    const bool wasLeft = event->button() == Qt::LeftButton;
    // Item and modifiers are taken before the base class handles the release; the strip hears of
    // the click afterwards, with -1 for empty space.
    const QModelIndex item = indexAt(event->position().toPoint());
    const bool shiftOrCtrl = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    QListView::mouseReleaseEvent(event);
    if (wasLeft)
        strip->OnClick(item.isValid() ? item.row() : -1, shiftOrCtrl);
}

void CThumbView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_A) {
        // A never reaches the list (no jump to a name starting with it); Ctrl+A selects all.
        if (event->modifiers() & Qt::ControlModifier)
            strip->SelectAll();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Delete) {
        strip->OnDeleteKey();
        event->accept();
        return;
    }
    const int before = currentIndex().row();
    QListView::keyPressEvent(event);
    strip->OnKeyMove(before, currentIndex().row(), event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier));
}

void CThumbView::contextMenuEvent(QContextMenuEvent* event) {
    const QModelIndex item = indexAt(viewport()->mapFromGlobal(event->globalPos()));
    // PrepareContextMenu comes first in the test, so the item is recorded even when there is no
    // module to build a menu from.
    if (!strip->PrepareContextMenu(item.isValid() ? item.row() : -1) || !module)
        return;
    std::unique_ptr<QMenu> menu(CMenuBuilder::LoadPopup(*module, kContextMenu, 0, this));
    if (!menu)
        return;
    // Binding has to come before exec, which returns only once the menu has closed.
    if (binder)
        binder->BindMenu(menu.get());
    menu->exec(event->globalPos());
}

// Replaces the list view's own drag entirely; the supported actions passed in are not used.
void CThumbView::startDrag(Qt::DropActions) { strip->StartDrag(); }

void CThumbView::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    // The box is a share of the width: a wider or narrower strip needs new thumbnails.
    if (event->oldSize().width() != event->size().width() && strip->ItemCount() > 0)
        widthSettled.start();
    else if (event->oldSize().height() != event->size().height())
        scrollSettled.start();
}
