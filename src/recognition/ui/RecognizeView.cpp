/*
 * Edits plain text and takes in recognised text by two routes. A drag tracked by the drag state is
 * followed through mouse events and finished on release; a Qt drag carrying the private MIME type
 * goes through the drag and drop events. Both end in InsertAtStart(), and other drags are left to
 * the base class. The edited state is the document's own modified flag, so it follows undo as
 * well.
 */
#include "recognition/ui/RecognizeView.h"

#include "recognition/TextDragState.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextCursor>
#include <QTextDocument>

namespace {
// Line ends of the engine's "\r\n" would show as stray characters in the editor.
QString EditorText(QString text) { return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }
} // namespace

CRecognizeView::CRecognizeView(QWidget* parent) : QPlainTextEdit(parent) {
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    paneFont = font();
    // Divides by 10.0 to keep the half point: 115 gives 11.5, where whole-number division would
    // give 11.
    paneFont.setPointSizeF(kPointSizeTenths / 10.0);
    setFont(paneFont);
    setAcceptDrops(true);
}

void CRecognizeView::SetText(const QString& text, const QString& owner) {
    setPlainText(EditorText(text));
    textOwner = owner;
    MarkSaved();
}

bool CRecognizeView::IsEdited() const { return document()->isModified(); }

void CRecognizeView::MarkSaved() { document()->setModified(false); }

void CRecognizeView::InsertAtStart(const QString& text) {
    QTextCursor cursor = textCursor();
    // Moving without keeping the anchor also drops a selection, which insertText() would otherwise
    // replace.
    cursor.movePosition(QTextCursor::Start);
    setTextCursor(cursor);
    ensureCursorVisible();
    // One edit block of its own, so that undo takes back exactly this drop.
    cursor.beginEditBlock();
    cursor.insertText(EditorText(text));
    cursor.endEditBlock();
    // The insertion leaves the cursor behind the new text; this puts the caret back in front of
    // it.
    cursor.movePosition(QTextCursor::Start);
    setTextCursor(cursor);
}

void CRecognizeView::mouseMoveEvent(QMouseEvent* event) {
    if (dragState && dragState->TextDragActive())
        dragState->MoveDragImage(event->globalPosition().toPoint());
    QPlainTextEdit::mouseMoveEvent(event);
}

void CRecognizeView::mouseReleaseEvent(QMouseEvent* event) {
    if (dragState && dragState->TextDragActive()) {
        // The text is fetched while the drag is still active, and the drag is ended before the
        // document changes.
        const QString text = dragState->DraggedText();
        dragState->EndTextDrag();
        InsertAtStart(text);
    }
    // The base class still gets the release, so that it can finish its own mouse handling.
    QPlainTextEdit::mouseReleaseEvent(event);
}

bool CRecognizeView::canInsertFromMimeData(const QMimeData* source) const {
    return source->hasFormat(RecognizedTextMimeType()) || QPlainTextEdit::canInsertFromMimeData(source);
}

void CRecognizeView::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasFormat(RecognizedTextMimeType())) {
        // Copy is set explicitly, whatever action was proposed, so the source is not told that its
        // text was moved.
        event->setDropAction(Qt::CopyAction);
        event->accept();
        return;
    }
    QPlainTextEdit::dragEnterEvent(event);
}

void CRecognizeView::dragMoveEvent(QDragMoveEvent* event) {
    if (event->mimeData()->hasFormat(RecognizedTextMimeType())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
        return;
    }
    QPlainTextEdit::dragMoveEvent(event);
}

void CRecognizeView::dropEvent(QDropEvent* event) {
    const QMimeData* data = event->mimeData();
    if (data->hasFormat(RecognizedTextMimeType())) {
        // Recognised text goes to the start, wherever it was let go.
        InsertAtStart(QString::fromUtf8(data->data(RecognizedTextMimeType())));
        event->setDropAction(Qt::CopyAction);
        event->accept();
        // Returning here keeps the base class from handling the same drop again.
        return;
    }
    QPlainTextEdit::dropEvent(event);
}
