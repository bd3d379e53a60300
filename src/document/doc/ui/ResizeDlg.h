#pragma once

#include "document/doc/ResizeRules.h"

#include <QDialog>

#include <functional>

class CResourceModule;
class QCheckBox;
class QLineEdit;
class QRadioButton;

// The resize dialog (template 135): a new size by scale or by width and height, the fields
// following each other by the rules of CResizeRules.
class CResizeDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kTemplate = 135;
    static constexpr int kByScale = 1052;
    static constexpr int kScale = 1054;
    static constexpr int kBySize = 1055;
    static constexpr int kWidth = 1058;
    static constexpr int kHeight = 1060;
    static constexpr int kKeepRatio = 1061;
    static constexpr int kOk = 1;
    static constexpr int kCancel = 2;
    static constexpr int kStringZeroSize = 61800;
    static constexpr int kStringBadScale = 62151;

    // `refuse` shows the message of a refusal with an error icon: string 61800 for a zero
    // size, 62151 for a scale that is not a number within 0.1..10.
    CResizeDlg(const CResourceModule& module, int width, int height, std::function<void(int stringId)> refuse,
               QWidget* parent = nullptr);

    bool IsBuilt() const { return scaleEdit && widthEdit && heightEdit; }
    unsigned NewWidth() const { return newWidth; }
    unsigned NewHeight() const { return newHeight; }

public slots:
    // Closes with OK only when the rules accept the fields; otherwise says why and stays.
    void accept() override;

private:
    ResizeFields ReadFields() const;
    void WriteFields(const ResizeFields& fields);
    void EnableByScale(bool byScale);
    void Follow(void (CResizeRules::*rule)(ResizeFields&) const);

    CResizeRules rules;
    std::function<void(int stringId)> refuse;
    QLineEdit* scaleEdit = nullptr;
    QLineEdit* widthEdit = nullptr;
    QLineEdit* heightEdit = nullptr;
    QCheckBox* keepRatio = nullptr;
    QRadioButton* byScale = nullptr;
    QRadioButton* bySize = nullptr;
    unsigned newWidth = 0;
    unsigned newHeight = 0;
};
