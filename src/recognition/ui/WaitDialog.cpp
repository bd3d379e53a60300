#include "recognition/ui/WaitDialog.h"

#include "platform/resources/DialogTemplate.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kTickMs = 200;
constexpr int kMaxShownLength = 40;
} // namespace

CWaitDialog::CWaitDialog(const CResourceModule& module, int templateId, int staticId, int progressId,
                         QWidget* parent)
    : QDialog(parent) {
    setModal(true);
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    if (CDialogTemplate::Build(module, templateId, this)) {
        staticText = FindControl<QLabel>(this, staticId);
        if (progressId != 0)
            progressLine = FindControl<QLabel>(this, progressId);
    }
    if (!staticText) {
        // A module without the template still shows that something is going on.
        auto* layout = new QVBoxLayout(this);
        staticText = new QLabel(this);
        layout->addWidget(staticText);
    }
    if (progressLine) {
        progressFormat = progressLine->text();
        progressLine->clear();
    }
    FitLongestText();
    timer.setInterval(kTickMs);
    connect(&timer, &QTimer::timeout, this, &CWaitDialog::Tick);
}

void CWaitDialog::FitLongestText() {
    // The template's fixed minimum size would let the layout squeeze the text; room for the
    // longest text the dots make keeps every translation whole and the dialog from growing
    // while it waits.
    QString longest = staticText->text();
    if (longest.size() < kMaxShownLength)
        longest += QString(kMaxShownLength - longest.size(), QLatin1Char('.'));
    staticText->setMinimumWidth(staticText->fontMetrics().horizontalAdvance(longest));
    for (QWidget* widget = staticText->parentWidget(); widget; widget = widget->parentWidget()) {
        widget->setMinimumSize(widget->minimumSize().expandedTo(widget->minimumSizeHint()));
        if (widget == this)
            break;
    }
    resize(size().expandedTo(minimumSize()));
}

QString CWaitDialog::ShownText() const { return staticText->text(); }

QString CWaitDialog::ProgressText() const { return progressLine ? progressLine->text() : QString(); }

void CWaitDialog::SetWaitingText(const QString& text) {
    staticText->setText(text);
    FitLongestText();
}

void CWaitDialog::AddProgressLine(const QString& format) {
    if (!progressLine) {
        // Beneath the waiting text, in its own column, so that it keeps the template's margins.
        QWidget* holder = staticText->parentWidget();
        auto* column = qobject_cast<QBoxLayout*>(holder ? holder->layout() : nullptr);
        if (!column)
            return;
        progressLine = new QLabel(holder);
        column->insertWidget(column->indexOf(staticText) + 1, progressLine);
        setMinimumSize(minimumSize().expandedTo(minimumSizeHint()));
        resize(size().expandedTo(sizeHint()));
    }
    progressFormat = format;
    progressLine->clear();
}

void CWaitDialog::AddCancelButton(const QString& text) {
    if (cancelButton)
        return;
    auto* column = qobject_cast<QBoxLayout*>(layout()); // the template's, or the plain one
    if (!column)
        return;
    cancelButton = new QPushButton(text, this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setAutoDefault(false);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(16, 0, 16, 14);
    row->addStretch();
    row->addWidget(cancelButton);
    column->addLayout(row);
    // The template's size leaves no room for the button row.
    setMinimumSize(minimumSize().expandedTo(minimumSizeHint()));
    resize(size().expandedTo(sizeHint()));
    connect(cancelButton, &QPushButton::clicked, this, &CWaitDialog::RequestCancel);
}

void CWaitDialog::RequestCancel() {
    if (!cancelButton || !cancelButton->isEnabled() || finished)
        return;
    // Stopping takes a moment (the pictures being read are given up); the dialog stays until
    // the worker has ended.
    cancelButton->setEnabled(false);
    emit CancelRequested();
}

void CWaitDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Taken before the first tick, so that it holds the text without added dots.
    baseText = staticText->text();
    timer.start();
    // Queued, so that the close runs from the event loop after showing is complete and not in the
    // middle of it.
    if (finished)
        QMetaObject::invokeMethod(this, &CWaitDialog::Finish, Qt::QueuedConnection);
}

void CWaitDialog::Tick() {
    const QString next = staticText->text() + QLatin1Char('.');
    // With a base text of 37 characters, three ticks give 38, 39 and 40; the fourth would give 41,
    // so the base text returns.
    staticText->setText(next.size() > kMaxShownLength ? baseText : next);
}

void CWaitDialog::Finish() {
    finished = true;
    if (isVisible())
        close();
}

void CWaitDialog::SetProgress(int number, int count) {
    // The first arg() fills the lowest-numbered marker with the picture number, the second fills
    // the next with the count.
    if (progressLine && !progressFormat.isEmpty())
        progressLine->setText(progressFormat.arg(number).arg(count));
}

void CWaitDialog::closeEvent(QCloseEvent* event) {
    if (!finished) {
        event->ignore();
        return;
    }
    timer.stop();
    // Takes the dots off again, so that a later showEvent would not record them as part of the
    // base text.
    staticText->setText(baseText);
    QDialog::closeEvent(event); // ends the modal loop through reject()
}

void CWaitDialog::reject() {
    if (finished)
        QDialog::reject();
    else
        RequestCancel();
}
