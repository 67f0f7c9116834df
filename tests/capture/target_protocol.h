// What the capture tests and their helper programs (a target application and a recorder host)
// agree on: window classes and titles, private messages, control IDs and the answers the target
// gives to the query messages.
#pragma once

#include <windows.h>
#include <commctrl.h>

namespace capture_test {

constexpr char kTargetClass[] = "VtCaptureTarget";
constexpr char kTargetTitle[] = "Capture target";
constexpr char kOwnedDialogTitle[] = "Owned dialog";

// Messages the target's main window answers.
// Sent remotely: adds 1 to wParam bytes at lParam; 0x55, +0x100 if lParam is the shared remote
// buffer. A message remote sends may carry (a tab control's item rectangle).
constexpr UINT kMsgRemoteProbe = TCM_GETITEMRECT;
constexpr UINT kMsgPing = WM_APP + 2;         // answers kPingAnswer
constexpr UINT kMsgStartSenders = WM_APP + 3; // wParam threads, lParam records per thread
constexpr UINT kMsgIsIgnored = WM_APP + 4;    // 1 when wParam is in the ignore list as the hooks see it
constexpr UINT kMsgMark = WM_APP + 5;        // posted: counts one mark
constexpr UINT kMsgGetMarks = WM_APP + 6;    // sent: answers the number of marks counted
constexpr UINT kMsgHang = WM_APP + 7;          // posted: the main thread sleeps wParam ms
constexpr UINT kMsgGetCancels = WM_APP + 8;    // sent: how often the owned dialog got IDCANCEL
constexpr UINT kMsgThrowInSlot = WM_APP + 9;   // sent: the factory of slot wParam throws from
                                               // handle_message from now on (0: none does)
constexpr UINT kMsgGetHookCalls = WM_APP + 10; // sent: left-button presses the target's own
                                               // get-message hook (next in the chain) has seen
constexpr UINT kMsgGetNameAnswers = WM_APP + 11; // sent: name atoms answered so far
constexpr UINT kMsgGetQuestions = WM_APP + 12;   // sent: window path questions (name, dialog
                                                 // template, library, dialog ID) answered so far
constexpr UINT kMsgReplaceButton = WM_APP + 13;  // sent: destroys the named button and makes a
                                                 // new one in its place; answers the new handle
constexpr LRESULT kPingAnswer = 0x77;

// Control IDs and answers.
constexpr int kNamedButtonId = 1001;     // named by an atom "press_button"
constexpr int kNumberNamedStaticId = 1002;  // answers the name query with 0x1234
constexpr int kOwnedEditId = 3001;
constexpr int kProbeLabelId = 2001;      // the "Options" label of the probed child dialog
constexpr int kHiddenLabelId = 2002;
constexpr char kButtonName[] = "press_button";
constexpr char kResLibrary[] = "target_res";
constexpr UINT kOwnedTemplateId = 101;
constexpr UINT kProbedDialogIdd = 202;

// Record sent by the sender threads (kind 18, the logger's 48-byte size).
struct SenderRecord {
  DWORD pid;
  DWORD thread_index;
  DWORD sequence;
  DWORD pad;
  char filler[32];
};
static_assert(sizeof(SenderRecord) == 48, "a logger-sized record");

}  // namespace capture_test
