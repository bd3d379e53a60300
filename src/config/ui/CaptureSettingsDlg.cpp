/*
 * Runs the capture settings dialog on a resource template, moving values between its controls and
 * the form object. The constructor builds the template, finds the controls, opens the form on the
 * configuration and fills the controls. OK reads the controls back, lets the form validate and
 * store them, and closes the dialog only when that succeeds. A control that is not found stays
 * null and is skipped, which leaves its field in the form unchanged. The automatic capture group
 * is added in code and writes its settings after the form has stored its own.
 */
#include "config/ui/CaptureSettingsDlg.h"

#include "config/CaptureSettings.h"
#include "config/ui/AutoCaptureGroup.h"
#include "platform/resources/DialogTemplate.h"
#include "platform/resources/ResourceModule.h"
#include "base/MessageBoxTypes.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QBoxLayout>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QUrl>

#include <algorithm>

using namespace CaptureSettingsIds;

namespace {

// The message-box type word of a validation message: OK button, exclamation icon.
constexpr unsigned kValidationBoxType = MessageBox::Ok | MessageBox::IconExclamation;

} // namespace

CCaptureSettingsDlg::CCaptureSettingsDlg(CaptureSettingsContext ctx, QWidget* parent)
    : QDialog(parent), context(std::move(ctx)) {
    // Only callbacks the caller left empty are filled in, so a supplied chooser or folder viewer
    // is kept.
    if (!context.browseForFolder)
        context.browseForFolder = [](QWidget* owner, const QString& initial, const QString& title) {
            return QFileDialog::getExistingDirectory(owner, title, initial);
        };
    if (!context.openFolder)
        context.openFolder = [](const QString& folder) { QDesktopServices::openUrl(QUrl::fromLocalFile(folder)); };

    // Both pointers are tested before the module is dereferenced. When this fails, the constructor
    // stops early, the control pointers stay null and accept turns OK into a cancel.
    built = context.config && context.module &&
            CDialogTemplate::Build(*context.module, kTemplate, this);
    if (!built)
        return;
    FindControls();

    // The form has to be open before the lists are filled, because the page and direction items
    // come from it.
    form.Open(*context.config, context.languageCode, context.presetRegionDefined, context.documentsFolder);
    if (pageSize) {
        pageSize->clear();
        pageSize->addItems(form.PageItems());
    }
    if (direction) {
        direction->clear();
        direction->addItems(form.DirectionItems());
    }
    if (look) {
        look->clear();
        // Item i shows string kFirstPageLook + i, so the order of the strings must match the look
        // numbers kept in lookSelection.
        for (int i = 0; i < CaptureSettings::kLookCount; ++i)
            look->addItem(context.module->String(kFirstPageLook + i));
    }
    if (auto* label = FindControl<QLabel>(this, kPageLookLabel))
        label->setText(context.module->String(kPageLookText));
    // A vertical scroll bar counts down from its top arrow; the up-down control counts up from
    // it, so the bar holds the negated number.
    if (incrementSpin)
        incrementSpin->setRange(-CaptureSettings::kIncrementMax, -CaptureSettings::kIncrementMin);
    // Comes after the lists and the arrow range are set: selecting an index needs the items to be
    // there, and SyncSpinFromEdit checks the number against the range.
    ToControls();
    AddAutoCaptureGroup();
}

void CCaptureSettingsDlg::AddAutoCaptureGroup() {
    // Below the template's own groups, above its buttons (the last row of its layout).
    const CResourceModule* module = context.module;
    // The loader captures the module pointer by value, and the group calls it only during its own
    // construction.
    autoCapture = new CAutoCaptureGroup([module](int id) { return module->String(id); }, this);
    autoCapture->Show(AutoCaptureSettings::Read(*context.config));
    // The template's form is expected as the first item of the dialog's layout. If it is missing
    // or has no box layout, the group is added to the dialog's own layout instead.
    QWidget* templateForm = layout() && layout()->count() > 0 ? layout()->itemAt(0)->widget() : nullptr;
    // With four rows the group is inserted at index 3, just above the last one; the lower bound of
    // 0 covers a layout without rows.
    if (auto* rows = templateForm ? qobject_cast<QBoxLayout*>(templateForm->layout()) : nullptr)
        rows->insertWidget(std::max(0, rows->count() - 1), autoCapture);
    else if (layout())
        layout()->addWidget(autoCapture);
    // The template's size leaves no room for the group: grow by what it needs.
    resize(size().expandedTo(sizeHint()));
}

void CCaptureSettingsDlg::FindControls() {
    fileName = FindControl<QLineEdit>(this, kFileName);
    savePath = FindControl<QLineEdit>(this, kSavePath);
    format = FindControl<QComboBox>(this, kFormat);
    pageSize = FindControl<QComboBox>(this, kPageSize);
    direction = FindControl<QComboBox>(this, kDirection);
    look = FindControl<QComboBox>(this, kPageLook);
    increment = FindControl<QLineEdit>(this, kIncrement);
    incrementSpin = FindControl<QScrollBar>(this, kIncrementSpin);
    thumbnails = FindControl<QLineEdit>(this, kThumbnails);
    interval = FindControl<QLineEdit>(this, kInterval);
    dateTime = FindControl<QRadioButton>(this, kDateTime);
    numbered = FindControl<QRadioButton>(this, kNumbered);
    // Its text is a string of its own, so the dialog's text tables stay as they are.
    liveOutline = FindControl<QCheckBox>(this, kLiveOutline);
    if (liveOutline)
        liveOutline->setText(context.module->String(kLiveOutlineText));

    if (auto* ok = FindControl<QAbstractButton>(this, kOk))
        connect(ok, &QAbstractButton::clicked, this, &CCaptureSettingsDlg::accept);
    if (auto* cancel = FindControl<QAbstractButton>(this, kCancel))
        connect(cancel, &QAbstractButton::clicked, this, &CCaptureSettingsDlg::reject);
    if (auto* open = FindControl<QAbstractButton>(this, kOpenFolder))
        connect(open, &QAbstractButton::clicked, this, &CCaptureSettingsDlg::OnOpenFolder);
    if (auto* browse = FindControl<QAbstractButton>(this, kBrowseFolder))
        connect(browse, &QAbstractButton::clicked, this, &CCaptureSettingsDlg::OnBrowseFolder);
    // The clicked signal comes from the user and not from setChecked, so ToControls has to call
    // OnNamingChosen itself.
    if (dateTime)
        connect(dateTime, &QAbstractButton::clicked, this, &CCaptureSettingsDlg::OnNamingChosen);
    if (numbered)
        connect(numbered, &QAbstractButton::clicked, this, &CCaptureSettingsDlg::OnNamingChosen);
    // The up-down control works on its buddy: arrows write the number into the edit, and a
    // number typed into the edit moves the arrows' position.
    if (incrementSpin && increment) {
        // Moving the bar from -4 to -5 writes "5" into the edit.
        connect(incrementSpin, &QScrollBar::valueChanged, this,
                [this](int position) { increment->setText(QString::number(-position)); });
        // textEdited reports typing but not setText, so a number written by the arrows does not
        // come back through this connection.
        connect(increment, &QLineEdit::textEdited, this, &CCaptureSettingsDlg::SyncSpinFromEdit);
    }
}

void CCaptureSettingsDlg::ToControls() {
    const CaptureSettingsFields& f = form.Fields();
    if (fileName)
        fileName->setText(f.fileName);
    if (savePath)
        savePath->setText(f.savePath);
    if (format) {
        // "JPG" or "jpeg" selects "jpg"; a format of no known type selects nothing and is
        // kept as it is unless the user picks an item.
        const int index = CCaptureSettingsForm::FormatItemFor(FormatItems(), f.pictureFormat);
        // Index -1 clears the selection, so a format outside the list is not shown as if it were
        // one of the items.
        format->setCurrentIndex(index);
        if (index < 0 && format->isEditable())
            format->setEditText(f.pictureFormat);
    }
    if (pageSize)
        pageSize->setCurrentIndex(f.pageSelection);
    if (direction)
        direction->setCurrentIndex(f.directionSelection);
    if (look)
        look->setCurrentIndex(f.lookSelection);
    if (increment)
        increment->setText(f.increment);
    // The setText above does not emit textEdited, so the arrows' position is brought in line here.
    SyncSpinFromEdit();
    if (thumbnails)
        thumbnails->setText(f.thumbnailNum);
    if (interval)
        interval->setText(f.interval);
    if (numbered)
        numbered->setChecked(f.numbered);
    if (dateTime)
        dateTime->setChecked(!f.numbered);
    if (liveOutline)
        liveOutline->setChecked(f.liveOutline);
    // Sets the enabled state of the increment controls to match the naming mode just loaded.
    OnNamingChosen();
}

void CCaptureSettingsDlg::FromControls() {
    CaptureSettingsFields& f = form.Fields();
    // An editable box gives its text as typed. For a fixed list the current format is passed along
    // with the index, so that it can be kept when nothing is selected.
    if (format)
        f.pictureFormat = format->isEditable()
                              ? format->currentText()
                              : CCaptureSettingsForm::ChosenFormat(FormatItems(), format->currentIndex(), f.pictureFormat);
    if (fileName)
        f.fileName = fileName->text();
    if (savePath)
        f.savePath = savePath->text();
    if (pageSize)
        f.pageSelection = pageSize->currentIndex();
    if (direction)
        f.directionSelection = direction->currentIndex();
    if (look)
        f.lookSelection = look->currentIndex();
    if (increment)
        f.increment = increment->text();
    if (thumbnails)
        f.thumbnailNum = thumbnails->text();
    if (interval)
        f.interval = interval->text();
    // The numbered button alone decides the mode; the date and time button is its opposite and is
    // not read.
    if (numbered)
        f.numbered = numbered->isChecked();
    if (liveOutline)
        f.liveOutline = liveOutline->isChecked();
}

QStringList CCaptureSettingsDlg::FormatItems() const {
    QStringList items;
    // The loop condition also covers a missing format box, which gives an empty list.
    for (int i = 0; format && i < format->count(); ++i)
        items.append(format->itemText(i));
    return items;
}

void CCaptureSettingsDlg::OnNamingChosen() {
    // The increment only matters to the running number.
    const bool on = numbered && numbered->isChecked();
    if (increment)
        increment->setEnabled(on);
    if (incrementSpin)
        incrementSpin->setEnabled(on);
}

void CCaptureSettingsDlg::SyncSpinFromEdit() {
    if (!incrementSpin || !increment)
        return;
    bool ok = false;
    // Unfinished text such as "-" or "3x" does not convert, and the arrows then keep their last
    // position.
    const int value = increment->text().trimmed().toInt(&ok);
    // The range is in negated numbers, so a typed 5 is tested as -5. A number outside it stays in
    // the edit for the form to judge on OK.
    if (ok && -value >= incrementSpin->minimum() && -value <= incrementSpin->maximum()) {
        // Without the block, valueChanged would rewrite the edit during typing: "007" would turn
        // into "7" under the cursor.
        const QSignalBlocker block(incrementSpin);
        incrementSpin->setValue(-value);
    }
}

void CCaptureSettingsDlg::OnOpenFolder() {
    // The folder as last loaded into the dialog, not as typed since.
    context.openFolder(form.LoadedSaveFolder() + u'/');
}

void CCaptureSettingsDlg::OnBrowseFolder() {
    // Reads everything typed so far into the form first; otherwise the ToControls call below would
    // put the old values back into the other controls.
    FromControls();
    const QString chosen =
        context.browseForFolder(this, form.Fields().savePath, context.module->String(kBrowseTitle));
    // An empty text means the chooser was cancelled, and the controls are then left as they are.
    form.FolderChosen(chosen);
    if (!chosen.isEmpty())
        ToControls();
}

void CCaptureSettingsDlg::accept() {
    // Without a template there are no values to store, so OK ends the dialog as a cancel.
    if (!built) {
        QDialog::reject();
        return;
    }
    FromControls();
    const CCaptureSettingsForm::StoreResult result = form.Store(*context.config, context.timedCapture);
    // On a failure the dialog stays open and thumbnailsChanged keeps its old value.
    if (result.failure) {
        const QString text = result.failure->Message(context.module->String(result.failure->messageId));
        if (context.messageBox)
            context.messageBox(text, kValidationBoxType);
        // The field at fault gets the focus with its text selected, so typing replaces the refused
        // value.
        if (auto* field = FindControl<QLineEdit>(this, result.failure->controlId)) {
            field->setFocus(Qt::OtherFocusReason);
            field->selectAll();
        }
        return;
    }
    // Written only once the form has accepted its fields, so a refused OK leaves the automatic
    // capture settings in the configuration untouched.
    if (autoCapture)
        autoCapture->Chosen().Write(*context.config);
    // Set before the base call, because that call emits the dialog's closing signals and a
    // connected slot may already ask ThumbnailsChanged.
    thumbnailsChanged = result.thumbnailsChanged;
    QDialog::accept();
}
