/*
 * Puts a CTextStampRules object on screen and feeds the user's actions back into it. The
 * constructor fills each control from the rules before connecting it; afterwards a handler first
 * tells the rules what changed, then redraws the affected controls from them, so the controls hold
 * no settings logic of their own. The typed text and the smoothing box are the exception: they are
 * read only in accept(), which produces the settings the caller gets. Cancelling leaves those at
 * the settings passed in.
 */
#include "document/doc/ui/TextDlg.h"

#include "platform/resources/DialogTemplate.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QColorDialog>
#include <QFontDialog>
#include <QLabel>
#include <QPalette>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSlider>

namespace {

// The range must be set before the position, because setValue clamps to whatever range the slider
// has at that moment.
void SetUpSlider(QSlider* slider, const CTextStampRules::SliderRange& range, int position) {
    slider->setRange(range.minimum, range.maximum);
    slider->setTickInterval(range.tickInterval);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setSingleStep(range.lineStep);
    slider->setPageStep(range.pageStep);
    slider->setValue(position);
}

} // namespace

CTextDlg::CTextDlg(const CResourceModule& module, const TextStampSettings& settings, bool editing, QWidget* parent)
    : QDialog(parent), rules(settings, editing), chosen(settings) {
    if (!CDialogTemplate::Build(module, kTemplate, this))
        return;
    // Without the text field nothing gets connected, so the handlers below may use textEdit
    // without checking it. The other controls are optional and are tested wherever they are used.
    textEdit = FindControl<QPlainTextEdit>(this, kText);
    if (!textEdit)
        return;
    opaqueBox = FindControl<QCheckBox>(this, kOpaque);
    smoothBox = FindControl<QCheckBox>(this, kSmooth);
    backColorButton = FindControl<QAbstractButton>(this, kBackColor);
    opacitySlider = FindControl<QSlider>(this, kOpacity);
    roundSlider = FindControl<QSlider>(this, kRound);
    opacityText = FindControl<QLabel>(this, kOpacityText);
    roundText = FindControl<QLabel>(this, kRoundText);

    // A new text starts empty, a placed one as it was typed; everything else shows the settings.
    textEdit->setPlainText(rules.OpeningText());
    if (opaqueBox) {
        opaqueBox->setChecked(rules.OpaqueChecked());
        // clicked comes from the user's own clicks and not from setChecked, so filling the box
        // above does not reach the rules. The rules must hear of the click first, since both
        // refreshes read their state.
        connect(opaqueBox, &QAbstractButton::clicked, this, [this](bool checked) {
            rules.OpaqueClicked(checked);
            ShowBoxControls();
            RestyleEdit();
        });
    }
    if (smoothBox)
        smoothBox->setChecked(rules.Settings().smooth);
    // The position in this array is the alignment number the rules work with: 0 left, 1 centre, 2
    // right. The control ids are not in that order, so choosing control 1021 reports 1.
    const int aligns[] = {kAlignLeft, kAlignCentre, kAlignRight};
    for (int align = 0; align < 3; ++align) {
        auto* radio = FindControl<QRadioButton>(this, aligns[align]);
        if (!radio)
            continue;
        radio->setChecked(rules.Align() == align);
        connect(radio, &QAbstractButton::clicked, this, [this, align] { rules.AlignChosen(align); });
    }
    if (opacitySlider) {
        SetUpSlider(opacitySlider, CTextStampRules::kOpacityRange,
                    rules.SliderPosition(CTextStampRules::Slider::Opacity));
        // Connected only after the slider is set up; otherwise setting its range and value would
        // reach the rules as if the user had moved it.
        ConnectSlider(opacitySlider, CTextStampRules::Slider::Opacity);
    }
    if (roundSlider) {
        SetUpSlider(roundSlider, CTextStampRules::kRoundRange, rules.SliderPosition(CTextStampRules::Slider::Round));
        ConnectSlider(roundSlider, CTextStampRules::Slider::Round);
    }
    if (auto* font = FindControl<QAbstractButton>(this, kFont))
        connect(font, &QAbstractButton::clicked, this, &CTextDlg::OnFont);
    if (auto* color = FindControl<QAbstractButton>(this, kTextColor))
        connect(color, &QAbstractButton::clicked, this, [this] { OnColor(false); });
    if (backColorButton)
        connect(backColorButton, &QAbstractButton::clicked, this, [this] { OnColor(true); });
    if (auto* ok = FindControl<QAbstractButton>(this, kOk))
        connect(ok, &QAbstractButton::clicked, this, &CTextDlg::accept);
    if (auto* cancel = FindControl<QAbstractButton>(this, kCancel))
        connect(cancel, &QAbstractButton::clicked, this, &CTextDlg::reject);

    ShowBoxControls();
    ShowSliderTexts();
    RestyleEdit();
    textEdit->selectAll();
    textEdit->setFocus();
}

// Sends slider movement to the rules, with a flag telling a mouse drag from a key or page step.
// Both signals are needed: sliderMoved fires only while the thumb is dragged, valueChanged also
// for steps from the keyboard. A drag can report the same position through both, so SliderMoved
// may run twice for one step.
void CTextDlg::ConnectSlider(QSlider* slider, CTextStampRules::Slider which) {
    // Only the thumb under the mouse is down; keyboard and page steps move it while it is up.
    const auto follow = [this, slider, which](int position) {
        rules.SliderMoved(which, position, slider->isSliderDown());
        ShowSliderTexts();
    };
    connect(slider, &QSlider::sliderMoved, this, follow);
    connect(slider, &QSlider::valueChanged, this, follow);
}

void CTextDlg::ShowBoxControls() {
    const bool enabled = rules.BoxControlsEnabled();
    for (QWidget* control : std::initializer_list<QWidget*>{backColorButton, opacitySlider, roundSlider, opacityText, roundText})
        if (control)
            control->setEnabled(enabled);
}

void CTextDlg::ShowSliderTexts() {
    if (opacityText)
        opacityText->setText(rules.OpacityText());
    if (roundText)
        roundText->setText(rules.RoundText());
}

void CTextDlg::RestyleEdit() {
    textEdit->setFont(rules.EditFont());
    QPalette palette = textEdit->palette();
    palette.setColor(QPalette::Text, rules.EditTextColor());
    // A default-constructed QPalette carries the application's colours, so the field returns to
    // its normal background once the rules stop showing the chosen one.
    palette.setColor(QPalette::Base, rules.EditShowsBackColor() ? rules.BackColor() : QPalette().color(QPalette::Base));
    textEdit->setPalette(palette);
}

bool CTextDlg::ChooseFont(QFont& font) {
    bool ok = false;
    const QFont picked = QFontDialog::getFont(&ok, font, this);
    if (ok)
        font = picked;
    return ok;
}

// Returns false and leaves color alone when the user cancels, as Qt then hands back an invalid
// colour. The custom colours are copied back before that check, so swatches edited in a cancelled
// dialog are still kept in the rules for the next opening.
bool CTextDlg::ChooseColor(QColor& color) {
    auto& custom = rules.CustomColors();
    // Qt keeps custom colours for the whole process; these belong to this dialog.
    for (int i = 0; i < CTextStampRules::kCustomColors; ++i)
        QColorDialog::setCustomColor(i, custom[static_cast<std::size_t>(i)]);
    const QColor picked = QColorDialog::getColor(color, this);
    for (int i = 0; i < CTextStampRules::kCustomColors; ++i)
        custom[static_cast<std::size_t>(i)] = QColorDialog::customColor(i);
    if (!picked.isValid())
        return false;
    color = picked;
    return true;
}

void CTextDlg::OnFont() {
    QFont font = rules.EditFont();
    if (!ChooseFont(font))
        return;
    rules.FontChosen(font);
    RestyleEdit();
}

void CTextDlg::OnColor(bool background) {
    QColor color = background ? rules.BackColor() : rules.TextColor();
    if (!ChooseColor(color))
        return;
    if (background)
        rules.BackColorChosen(color);
    else
        rules.TextColorChosen(color);
    RestyleEdit();
}

// Builds the result from the controls' state at this moment; a missing checkbox counts as
// unchecked. If the dialog was never built, the result stays equal to the settings passed in.
void CTextDlg::accept() {
    if (IsBuilt())
        chosen = rules.Accept(textEdit->toPlainText(), opaqueBox && opaqueBox->isChecked(),
                              smoothBox && smoothBox->isChecked());
    QDialog::accept();
}
