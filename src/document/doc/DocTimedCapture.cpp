/*
 * Forwards the timed capture calls to the document's own flag and commands, keeping no state
 * besides the reference.
 */
#include "document/doc/DocTimedCapture.h"

#include "document/doc/OrdaneDoc.h"

bool CDocTimedCapture::IsTimedCaptureOn() const { return document.timedCaptureOn; }

void CDocTimedCapture::StopTimedCapture() { document.OnStopTimedCapture(); }

void CDocTimedCapture::StartTimedCapture() { document.OnStartTimedCapture(); }
