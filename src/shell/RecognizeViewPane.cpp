/*
 * Forwards each call of the pane interface straight to the view and keeps no text or edit state of
 * its own.
 */
#include "shell/RecognizeViewPane.h"

#include "recognition/ui/RecognizeView.h"

QString CRecognizeViewPane::Text() const { return view.Text(); }

void CRecognizeViewPane::SetText(const QString& text, const QString& owner) { view.SetText(text, owner); }

QString CRecognizeViewPane::TextOwner() const { return view.TextOwner(); }

bool CRecognizeViewPane::IsEdited() const { return view.IsEdited(); }

void CRecognizeViewPane::MarkSaved() { view.MarkSaved(); }
