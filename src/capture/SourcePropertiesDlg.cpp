#include "capture/SourcePropertiesDlg.h"

#include "capture/CaptureSource.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

CSourcePropertiesDlg::CSourcePropertiesDlg(CCaptureSource& device, QWidget* parent,
                                           FrameSizeChooser sizeChoice)
    : QDialog(parent), source(device), sizes(std::move(sizeChoice)) {
    setWindowTitle(QString()); // the property frame has no caption of its own
    auto* form = new QFormLayout;
    AddSizeRow(*form);
    const std::vector<VideoControl> controls = source.Controls();
    for (const VideoControl& control : controls) {
        const std::uint32_t id = control.id;
        QWidget* editor = nullptr;
        if (control.kind == VideoControl::kBoolean) {
            auto* box = new QCheckBox;
            box->setChecked(control.value != 0);
            connect(box, &QCheckBox::toggled, this,
                    [this, id](bool on) { source.SetControl(id, on ? 1 : 0); });
            editor = box;
        } else if (control.kind == VideoControl::kMenu) {
            auto* list = new QComboBox;
            for (std::size_t i = 0; i < control.menuValues.size(); ++i) {
                list->addItem(control.menuNames.value(qsizetype(i)), control.menuValues[i]);
                if (control.menuValues[i] == control.value)
                    list->setCurrentIndex(int(i));
            }
            connect(list, &QComboBox::activated, this, [this, id, list](int index) {
                source.SetControl(id, list->itemData(index).toInt());
            });
            editor = list;
        } else {
            auto* row = new QWidget;
            auto* layout = new QHBoxLayout(row);
            layout->setContentsMargins(0, 0, 0, 0);
            auto* slider = new QSlider(Qt::Horizontal);
            slider->setRange(control.minimum, control.maximum);
            slider->setSingleStep(control.step);
            slider->setPageStep(std::max(control.step, (control.maximum - control.minimum) / 10));
            slider->setValue(control.value);
            slider->setMinimumWidth(220);
            auto* value = new QLabel(QString::number(control.value));
            value->setMinimumWidth(48);
            layout->addWidget(slider);
            layout->addWidget(value);
            connect(slider, &QSlider::valueChanged, this, [this, id, value](int level) {
                value->setText(QString::number(level));
                source.SetControl(id, level);
            });
            editor = row;
        }
        editor->setObjectName(QStringLiteral("control%1").arg(id));
        form->addRow(control.name, editor);
    }
    if (controls.empty() && sizes.sizes.empty())
        form->addRow(new QLabel(QStringLiteral("—")));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void CSourcePropertiesDlg::AddSizeRow(QFormLayout& form) {
    if (sizes.sizes.empty())
        return;
    const auto text = [this](int id) { return sizes.loadString ? sizes.loadString(id) : QString(); };
    auto* list = new QComboBox;
    list->setObjectName(QStringLiteral("frameSize"));
    list->setToolTip(text(FrameSizeChooser::kStringToolTip));
    list->addItem(text(FrameSizeChooser::kStringAutomatic), QSize());
    for (const QSize& size : sizes.sizes) {
        list->addItem(QStringLiteral("%1 \u00d7 %2").arg(size.width()).arg(size.height()), size);
        if (size == sizes.chosen)
            list->setCurrentIndex(list->count() - 1);
    }
    // Picking the size already in use would only restart the picture.
    connect(list, &QComboBox::activated, this, [this, list](int index) {
        const QSize size = list->itemData(index).toSize();
        if (size == sizes.chosen)
            return;
        sizes.chosen = size;
        if (sizes.choose)
            sizes.choose(size);
    });
    form.addRow(text(FrameSizeChooser::kStringLabel), list);
}
