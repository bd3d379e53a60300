#pragma once

#include <QFont>
#include <QPlainTextEdit>

class ITextDragState;

// The pane under the picture that shows and edits the recognised text of the current
// picture: plain text, no word wrap, an 11.5-point font. Text recognised from an area of the
// picture is dropped here; it always goes to the very start, as one undoable edit.
class CRecognizeView : public QPlainTextEdit {
    Q_OBJECT
public:
    static constexpr int kPointSizeTenths = 115;
    // The drag payload of recognised text started by the image view.
    static QString RecognizedTextMimeType() { return QStringLiteral("application/x-tessel-recognized-text"); }

    explicit CRecognizeView(QWidget* parent = nullptr);

    // The document's text drag; may stay unset (then only real drags are taken).
    void SetTextDragState(ITextDragState* state) { dragState = state; }

    QString Text() const { return toPlainText(); }
    // Shows the text of the picture at `owner`, as not edited.
    void SetText(const QString& text, const QString& owner = QString());
    // The picture the text belongs to.
    const QString& TextOwner() const { return textOwner; }
    // Changed by the user since it was set or last saved.
    bool IsEdited() const;
    void MarkSaved();
    // Puts the caret at the start and inserts the text there, undoable.
    void InsertAtStart(const QString& text);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QFont paneFont;
    QString textOwner;
    ITextDragState* dragState = nullptr;
};
