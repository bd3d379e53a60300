#pragma once

#include <QString>

#include <functional>
#include <vector>

enum class MessageBoxIcon { None, Error, Question, Exclamation, Information };

struct MessageBoxButton {
    int id = 0;     // the result when pressed (MessageBox::IdOk ...)
    QString text;   // empty: the toolkit's own text
};

// Everything a message box shows, decided before any widget exists so that tests and the
// real box see the same thing.
struct MessageBoxRequest {
    QString text;
    QString caption;
    MessageBoxIcon icon = MessageBoxIcon::None;
    std::vector<MessageBoxButton> buttons;
    int defaultButton = 0;  // id of the default button
    int escapeButton = 0;   // id returned when the box is closed without a button; 0: none
    unsigned helpContext = 0;
};

// Builds the request for a type word. Without an icon in the type, OK, OK-Cancel, Yes-No and
// Yes-No-Cancel boxes get the exclamation icon. `buttonText` gives the translated text of a
// button id, or nothing when no language module is loaded.
MessageBoxRequest BuildMessageBoxRequest(const QString& text, unsigned type, unsigned helpPromptId,
                                         const QString& caption,
                                         const std::function<QString(int buttonId)>& buttonText);

// The string number that holds the translated text of a button id; 0 for none.
int ButtonTextStringId(int buttonId);
