#pragma once

#include "config/CaptureSettingsForm.h"

#include <QDialog>
#include <QString>

#include <functional>

class CAutoCaptureGroup;
class CConfigFile;
class CResourceModule;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QScrollBar;

// Everything the dialog takes from the program, passed in so tests can stand in for it.
struct CaptureSettingsContext {
    CConfigFile* config = nullptr;
    const CResourceModule* module = nullptr;
    QString languageCode;
    bool presetRegionDefined = false;
    QString documentsFolder;                  // ends with '/', or empty
    CTimedCaptureControl* timedCapture = nullptr;
    // The application's DoMessageBox: every message box passes through it.
    std::function<int(const QString& text, unsigned type)> messageBox;
    // The folder chooser (owner, initial folder, title); empty when cancelled.
    std::function<QString(QWidget*, const QString&, const QString&)> browseForFolder;
    // Shows a folder in the desktop's file manager.
    std::function<void(const QString& folder)> openFolder;
};

// The capture and naming settings dialog on template 133. The widget only moves values
// between its controls and CCaptureSettingsForm, which opens, validates and stores.
class CCaptureSettingsDlg : public QDialog {
    Q_OBJECT
public:
    explicit CCaptureSettingsDlg(CaptureSettingsContext context, QWidget* parent = nullptr);

    // False when the language module has no usable template 133.
    bool IsBuilt() const { return built; }
    const CCaptureSettingsForm& Form() const { return form; }
    // The automatic-capture settings, stored with the others on OK.
    CAutoCaptureGroup* AutoCapture() const { return autoCapture; }
    // The thumbnail count differs from the one shown at opening (valid after OK).
    bool ThumbnailsChanged() const { return thumbnailsChanged; }

    void accept() override;

private:
    void FindControls();
    void AddAutoCaptureGroup();
    void ToControls();
    void FromControls();
    QStringList FormatItems() const;
    void OnNamingChosen();
    void OnOpenFolder();
    void OnBrowseFolder();
    void SyncSpinFromEdit();

    CaptureSettingsContext context;
    CCaptureSettingsForm form;
    bool built = false;
    bool thumbnailsChanged = false;

    QLineEdit* fileName = nullptr;
    QLineEdit* savePath = nullptr;
    QComboBox* format = nullptr;
    QComboBox* pageSize = nullptr;
    QComboBox* direction = nullptr;
    QComboBox* look = nullptr;
    QLineEdit* increment = nullptr;
    QScrollBar* incrementSpin = nullptr;
    QLineEdit* thumbnails = nullptr;
    QLineEdit* interval = nullptr;
    QRadioButton* dateTime = nullptr;
    QRadioButton* numbered = nullptr;
    QCheckBox* liveOutline = nullptr;
    CAutoCaptureGroup* autoCapture = nullptr;
};
