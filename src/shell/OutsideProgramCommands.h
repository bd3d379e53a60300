#pragma once

#include <QString>

#include <functional>

class CCommandTarget;
class CMessageBoxHost;
class QUrl;

// The commands that start programs outside Tessel: the camera recorder of the language in
// use (32858), the desktop's image editor with the shown picture's file (32868) and the
// maker's support page (32860). Programs are started from argument lists, never through a
// shell. A missing program is reported by name with what to install; one that is there but
// cannot be started, with the system's reason; a web page that cannot be opened, by address.
class COutsideProgramCommands {
public:

    struct Context {
        CMessageBoxHost* messageBoxes = nullptr;
        std::function<QString()> programFolder; // ends with '/'
        std::function<int()> languageIndex;
        std::function<QString()> searchPath;   // null: the process's PATH
        std::function<bool()> pictureMode;     // the upper right pane shows the picture view
        std::function<bool()> pictureEditable; // a picture is open, no image worker, picture mode
        std::function<QString()> picturePath;  // the file the shown picture came from
        std::function<QString()> supportPage;  // the web location of 32860
        std::function<bool(const QUrl&)> openUrl; // the desktop's default handler
        std::function<QString(int)> loadString;  // the language module's texts
    };

    static constexpr int kStringNoRecorder = 62353;
    static constexpr int kStringNoPaintProgram = 62354;  // "%1": the programs looked for
    static constexpr int kStringCannotStart = 62355;     // "%1": the program, "%2": the reason
    static constexpr int kStringWebPageNotOpened = 62357; // "%1": the address

    explicit COutsideProgramCommands(Context context);
    void Register(CCommandTarget& target);

    void OnVideoRecorder();
    void OnEditInPaint();
    void OnSupportPage();

private:
    QString SearchPath() const;
    void ReportStartFailure(const QString& program, int error) const;
    void Report(const QString& text) const;
    QString String(int id) const;

    Context context;
};
