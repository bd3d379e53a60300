/*
 * Carries out three commands that reach beyond the program: a recorder launcher, an image editor
 * and a web page. Register ties them to a command target, and each handler asks the context's
 * callbacks for its paths and texts when it runs, so a changed language or picture is picked up
 * without registering again. Callbacks may be left unset, as every use tests for that first.
 * Failures end as an error box through Report.
 */
#include "shell/OutsideProgramCommands.h"

#include "platform/commands/CmdUI.h"
#include "platform/commands/CommandIds.h"
#include "platform/commands/CommandTarget.h"
#include "base/MessageBoxPresenter.h"
#include "base/MessageBoxTypes.h"
#include "shell/OutsidePrograms.h"
#include "base/ProcessRunner.h"

#include <QUrl>

#include <cstring>

COutsideProgramCommands::COutsideProgramCommands(Context commandContext)
    : context(std::move(commandContext)) {}

// The handlers capture this object by pointer, so it must outlive the target's use of them.
void COutsideProgramCommands::Register(CCommandTarget& target) {
    target.OnCommand(CommandId::VideoRecorder, [this] { OnVideoRecorder(); });
    // Without a pictureMode callback the recorder stays enabled; without pictureEditable the
    // editor below stays disabled.
    target.OnUpdate(CommandId::VideoRecorder, [this](CCmdUI& ui) {
        ui.Enable(!context.pictureMode || context.pictureMode());
    });
    target.OnCommand(CommandId::EditInPaint, [this] { OnEditInPaint(); });
    target.OnUpdate(CommandId::EditInPaint, [this](CCmdUI& ui) {
        ui.Enable(context.pictureEditable && context.pictureEditable());
    });
    target.OnCommand(CommandId::SupportPage, [this] { OnSupportPage(); });
}

QString COutsideProgramCommands::SearchPath() const {
    return context.searchPath ? context.searchPath() : qEnvironmentVariable("PATH");
}

QString COutsideProgramCommands::String(int id) const {
    return context.loadString ? context.loadString(id) : QString();
}

void COutsideProgramCommands::Report(const QString& text) const {
    if (context.messageBoxes)
        context.messageBoxes->DoMessageBox(text, MessageBox::Ok | MessageBox::IconError);
}

// The error is an errno value. Both markers are filled by one arg call, so a "%2" inside the
// program's path is not taken for the place of the reason.
void COutsideProgramCommands::ReportStartFailure(const QString& program, int error) const {
    Report(String(kStringCannotStart).arg(program, QString::fromLocal8Bit(std::strerror(error))));
}

void COutsideProgramCommands::OnVideoRecorder() {
    const QString launcher = OutsidePrograms::RecorderLauncher(
        context.programFolder ? context.programFolder() : QString(),
        context.languageIndex ? context.languageIndex() : 1);
    // The launcher runs on its own once started, so whether it has a recorder to start is
    // asked first: a missing recorder is then reported as such, with what to install.
    const CProcessRunner::Result check =
        CProcessRunner::Start(launcher, {OutsidePrograms::RecorderCheckArgument()}, true, true);
    if (!check.started) {
        ReportStartFailure(launcher, check.error);
        return;
    }
    // Exit code 0 lets the real start go ahead; other codes end here with the advice on what to
    // install.
    if (check.exitCode != 0) {
        Report(String(kStringNoRecorder));
        return;
    }
    // The second start can still fail after a good check, so its result is tested too.
    const CProcessRunner::Result started = CProcessRunner::Start(launcher, {}, false, false);
    if (!started.started)
        ReportStartFailure(launcher, started.error);
}

void COutsideProgramCommands::OnEditInPaint() {
    const QString editor =
        OutsidePrograms::FindOnPath(OutsidePrograms::ImageEditors(), SearchPath());
    if (editor.isEmpty()) {
        Report(String(kStringNoPaintProgram).arg(OutsidePrograms::ImageEditors().join(QStringLiteral(", "))));
        return;
    }
    // The file as it lies on disk, unsaved changes or not; the path is one argument whatever
    // characters it holds.
    const QString path = context.picturePath ? context.picturePath() : QString();
    const CProcessRunner::Result started = CProcessRunner::Start(editor, {path}, false, false);
    if (!started.started)
        ReportStartFailure(editor, started.error);
}

void COutsideProgramCommands::OnSupportPage() {
    const QString location =
        context.supportPage ? context.supportPage() : OutsidePrograms::DefaultSupportPage();
    // The message appears only when an opener exists and returns false.
    if (context.openUrl && !context.openUrl(QUrl(location)))
        Report(String(kStringWebPageNotOpened).arg(location));
}
