// What KorrinLastError answers: the last failure of an entry point on this thread. The entry
// points of both add-in libraries record it here, in the headless one, which both load.
#pragma once

#include <QByteArray>

#include <exception>

namespace korrin::addin {

// At the start of every entry point.
void ClearLastError();
// Records the failure (an AppError's description, or what()) and answers result.
int RecordFailure(const std::exception& e, int result);
void RecordFailure(const QByteArray& text);
// The recorded text; empty when nothing failed.
const QByteArray& LastError();

}  // namespace korrin::addin
