#pragma once
// The colour engine's logging category.

#include <QLoggingCategory>

namespace Zenfa::CMM {

// "lib.cmm": every message of the colour engine goes here. Created on first use.
const QLoggingCategory& cmmLog();

} // namespace Zenfa::CMM

// Critical messages of the engine; the stream is only built when critical output is enabled.
#define VF_CMM_CRITICAL() qCCritical(::Zenfa::CMM::cmmLog).noquote().nospace()
