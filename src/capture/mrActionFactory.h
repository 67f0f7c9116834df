// The interface of every factory: inside the target process a factory recognises user actions on
// its kind of control from hooked messages and sends records; inside the recorder process it turns
// those records into actions. One object per slot and process lives in the factory table.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "capture/protocol.h"
#include "support/platform.h"

class mrRecorder;
struct mrWindowInfo;

// What a factory answers when asked to declare a window in the script.
enum mrDeclarationRes : int {
  drNONE = 0,
  drCHILD = 1,
  drMAIN_WINDOW = 2,
  drBY_NAME = 3,
  drACTIVE_DOCUMENT = 4,
  drACTIVE_DIALOG = 5,
  drUNNAMED_DIALOG = 6,
};

// What a factory answers when asked to record a context menu opened on a window.
enum mrContextMenuRes : int {
  cmNOT_MINE = 0,
  cmRECORDED = 1,
  cmIGNORED = 2,
};

class VANTREL_API mrActionFactory {
 public:
  mrActionFactory() = default;
  mrActionFactory(const mrActionFactory&) = default;
  mrActionFactory& operator=(const mrActionFactory&) = default;

  virtual mrFactoryType get_factory_type() = 0;
  // Runs in the process that starts a recording.
  virtual void on_start_record() = 0;
  // Runs on the target's hooked thread; true when the factory takes the message.
  virtual bool handle_message(int kind, int code, WPARAM wParam, LPARAM lParam) = 0;
  // Runs in the recorder process with a record of this factory's kind whose size has been checked;
  // the record lives only for the call.
  virtual void copy_data(const void* record) = 0;
  virtual mrDeclarationRes get_declaration(const mrWindowInfo* window, std::string& declaration,
                                           std::string& recursive_declaration,
                                           std::string& variable_name) = 0;
  virtual mrContextMenuRes context_menu_invoke(HWND window, const char* class_name,
                                               const POINT& point) = 0;
  // Runs on the target's hooked thread when the user asks for a checkpoint over `window` (the
  // mouse pointer at `screen`): true when the window is this factory's, with `record` filled with
  // the property its kind is about. The default takes no window.
  virtual bool checkpoint(HWND window, const POINT& screen, vantrel::mrCheckpointRec& record);
  // Runs in the recorder process with a checked checkpoint record this factory filled. The
  // default records nothing.
  virtual void checkpoint_data(const vantrel::mrCheckpointRec& record);
  virtual ~mrActionFactory();

  mrRecorder* get_recorder() const { return m_recorder; }
  void set_recorder(mrRecorder* recorder) { m_recorder = recorder; }

 private:
  mrRecorder* m_recorder = nullptr;
};
