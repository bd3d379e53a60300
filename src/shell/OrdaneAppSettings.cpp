// The capture and naming settings command. The document that would own it lives in the core
// library, which shows no dialogs; so the application runs the dialog, reached through the
// command route after the document, and the command is offered at all times.
#include "platform/commands/CommandIds.h"
#include "shell/OrdaneApp.h"

#include "config/ui/CaptureSettingsCommand.h"
#include "document/doc/DocTimedCapture.h"
#include "platform/commands/CmdUI.h"
#include "shell/MainFrame.h"
#include "base/PathUtils.h"
#include "shell/ShellDialogs.h"

void COrdaneApp::RegisterSettingsCommands() {
    appTarget.OnCommand(CommandId::CaptureSettings, [this] { OnCaptureSettings(); });
    appTarget.OnUpdate(CommandId::CaptureSettings, [](CCmdUI& ui) { ui.Enable(true); });
    RegisterPresentingCommands();
}

void COrdaneApp::OnCaptureSettings() {
    if (!languageModule)
        return;
    CaptureSettingsContext context;
    context.config = &config;
    context.module = languageModule.get();
    context.languageCode = languageCode;
    context.presetRegionDefined = mainFrame && mainFrame->PresetRegionDefined();
    context.documentsFolder = DocumentsFolder();
    context.messageBox = [this](const QString& text, unsigned type) { return DoMessageBox(text, type); };
    context.browseForFolder = BrowseForFolder;
    // OK restarts a running timed capture, so a new interval takes effect at once.
    std::unique_ptr<CDocTimedCapture> timedCapture;
    if (COrdaneDoc* document = OwnDocument()) {
        timedCapture = std::make_unique<CDocTimedCapture>(*document);
        context.timedCapture = timedCapture.get();
    }
    // A new thumbnail size gives the left column a new width and redraws the strip.
    const bool accepted = RunCaptureSettingsCommand(context, mainFrame.get(), mainFrame.get());
    // The live picture's page marker shows the page size just chosen, as photographs use it.
    if (accepted && mainFrame)
        mainFrame->CaptureSettingsChanged();
}
