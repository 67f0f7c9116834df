// The host's interface to Vantrel.dll: include this header and link against Vantrel.lib.
// The recorder object, the namer and the factories are exported as classes with their members.
//
// A host creates one mrRecorder on the thread that owns its recorder window, calls
// start_recording with that window and the target's GUI thread, passes every WM_COPYDATA the
// window receives to mrRecorder::copy_data(dwData, lpData, cbData), treats message
// vantrel::kStopNotification (0x464) as the user's Ctrl+Break in the target, and calls
// stop_recording before it destroys the recorder. Checkpoints come as records like any other (the
// user's checkpoint key in the target, or mrRecorder::request_checkpoint from the host). Records
// the module had to drop because the host did not take them in time are counted
// (mrRecorder::get_lost_records) and appear in the action list as mrLostRecords notes where they
// were lost; the job carries them as comment lines.
#pragma once

#include "capture/protocol.h"
#include "recorder/mrAction.h"
#include "recorder/mrLostRecords.h"
#include "recorder/mrRecorder.h"
#include "support/platform.h"
#include "window/mrBaseWindow.h"
#include "window/mrBaseWindowFactory.h"
#include "window/mrWindowFactory.h"
#include "window/mrWindowInfo.h"

// Version of the interface; a host may compare it with what it was built against.
extern "C" VANTREL_API const char* vantrel_version(void);
