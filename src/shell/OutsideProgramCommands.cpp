/*
 * Binds the outside-program commands to a command target and carries them out through callbacks
 * that are asked anew at each use. Register captures this in the target, so the object must live
 * as long as the target can dispatch. The recorder and editor handlers find a program, start it
 * with CProcessRunner and pass a failed search or start to ReportStartFailure. The support page
 * goes to the openUrl callback instead, and nothing is reported there.
 */
#include "shell/OutsideProgramCommands.h"

#include "platform/commands/CmdUI.h"
#include "platform/commands/CommandTarget.h"
#include "shell/OutsidePrograms.h"
#include "shell/ProcessRunner.h"
#include "shell/SystemError.h"

#include <QUrl>

#include <cerrno>

COutsideProgramCommands::COutsideProgramCommands(Context commandContext)
    : context(std::move(commandContext)) {}

void COutsideProgramCommands::Register(CCommandTarget& target) {
    target.OnCommand(kVideoRecorder, [this] { OnVideoRecorder(); });
    target.OnUpdate(kVideoRecorder, [this](CCmdUI& ui) {
        // With no pictureMode callback the recorder is enabled; the editor command below is
        // disabled when its own callback is absent.
        ui.Enable(!context.pictureMode || context.pictureMode());
    });
    target.OnCommand(kEditInPaint, [this] { OnEditInPaint(); });
    target.OnUpdate(kEditInPaint, [this](CCmdUI& ui) {
        ui.Enable(context.pictureEditable && context.pictureEditable());
    });
    target.OnCommand(kSupportPage, [this] { OnSupportPage(); });
}

QString COutsideProgramCommands::SearchPath() const {
    return context.searchPath ? context.searchPath() : qEnvironmentVariable("PATH");
}

void COutsideProgramCommands::ReportStartFailure(int error) const {
    if (!context.messageBoxes)
        return;
    // ShowLastError is handed no number, so the code goes into errno directly before the call; a
    // library call placed between the two could overwrite it.
    errno = error;
    ShowLastError(*context.messageBoxes, QStringLiteral("CreateProcess"));
}

void COutsideProgramCommands::OnVideoRecorder() {
    const QString launcher = OutsidePrograms::RecorderLauncher(
        context.programFolder ? context.programFolder() : QString(),
        context.languageIndex ? context.languageIndex() : 1);
    // The launcher runs on its own once started, so whether it has a recorder to start is
    // asked first: a missing recorder is then reported like a missing program.
    const CProcessRunner::Result check =
        CProcessRunner::Start(launcher, {OutsidePrograms::RecorderCheckArgument()}, true, true);
    if (!check.started) {
        ReportStartFailure(check.error);
        return;
    }
    // The launcher itself ran, so there is no start error to show; ENOENT stands for the recorder
    // it did not find.
    if (check.exitCode != 0) {
        ReportStartFailure(ENOENT);
        return;
    }
    const CProcessRunner::Result started = CProcessRunner::Start(launcher, {}, false, false);
    if (!started.started)
        ReportStartFailure(started.error);
}

void COutsideProgramCommands::OnEditInPaint() {
    const QString editor =
        OutsidePrograms::FindOnPath(OutsidePrograms::ImageEditors(), SearchPath());
    if (editor.isEmpty()) {
        ReportStartFailure(ENOENT);
        return;
    }
    // The file as it lies on disk, unsaved changes or not; the path is one argument whatever
    // characters it holds.
    const QString path = context.picturePath ? context.picturePath() : QString();
    const CProcessRunner::Result started = CProcessRunner::Start(editor, {path}, false, false);
    if (!started.started)
        ReportStartFailure(started.error);
}

void COutsideProgramCommands::OnSupportPage() {
    const QString location =
        context.supportPage ? context.supportPage() : OutsidePrograms::DefaultSupportPage();
    if (context.openUrl)
        context.openUrl(QUrl(location));
}
