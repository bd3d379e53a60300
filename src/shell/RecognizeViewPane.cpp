#include "shell/RecognizeViewPane.h"

#include "recognition/ui/RecognizeView.h"

QString CRecognizeViewPane::Text() const { return view.Text(); }

void CRecognizeViewPane::SetText(const QString& text) { view.SetText(text); }
