// What every control recorder's factory shares: its declaration name and the class prefix of its
// controls, a polled one-shot millisecond timer, the list of command IDs that are never recorded
// (kept in the shared block so the hooks in the target see what the host set), the stack of
// commands being executed, class-name filtering and the sending of records.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "capture/mrActionFactory.h"
#include "support/platform.h"

class VANTREL_API mrBaseWindowFactory : public mrActionFactory {
 public:
  struct mrCommandRec {
    HWND hwnd;    // window the WM_COMMAND was sent to
    int command;  // command ID, the low word of wParam
  };

  // Source of the millisecond clock the timer reads; GetTickCount unless a test injects another.
  using tick_source = DWORD (*)();

  mrBaseWindowFactory(const char* name, const char* wrapped_type);
  mrBaseWindowFactory(const mrBaseWindowFactory&) = default;
  mrBaseWindowFactory& operator=(const mrBaseWindowFactory&) = default;
  ~mrBaseWindowFactory() override;

  void on_start_record() override;
  mrDeclarationRes get_declaration(const mrWindowInfo* window, std::string& declaration,
                                   std::string& recursive_declaration,
                                   std::string& variable_name) override;
  // A checkpoint this factory took: "Verify(...)" on the window's declaration.
  void checkpoint_data(const vantrel::mrCheckpointRec& record) override;

  // The ignore list lives in the shared block: at most 16 IDs, further ones are dropped.
  static void add_ignore_command(int command);
  static void clear_ignore_commands();

  // Replaces the clock (null restores GetTickCount); returns the previous source.
  static tick_source set_tick_source(tick_source source);

  const char* get_name() const { return m_name; }
  const char* get_wrapped_type() const { return m_wrapped_type; }

 protected:
  mrBaseWindowFactory();

  virtual bool is_wrapped_type(const char* class_name) const;

  static bool is_ignore(int command);
  static void add_run_command(HWND hwnd, int command);
  // A context menu's own line replaces the right click at `point` on `window` that opened the
  // menu, when that click is the recorder's last action.
  static void drop_opening_right_click(mrRecorder& recorder, HWND window, const POINT& point);

  void set_timer();
  void stop_timer();
  bool is_timer_set() const;
  void set_timeout(uint32_t milliseconds);
  bool is_timeout() const;

  std::string filter_class_name(const char* class_name);

  // Declaration by the name the application gives the window ("<word>ByID(name)"), with this
  // factory's name or `word` as the declaration word; drNONE when the window has no name.
  mrDeclarationRes get_named_declaration(const mrWindowInfo* window, std::string& declaration,
                                         std::string& recursive_declaration,
                                         std::string& variable_name) const;
  mrDeclarationRes get_named_declaration(const mrWindowInfo* window, std::string& declaration,
                                         std::string& recursive_declaration,
                                         std::string& variable_name, const char* word) const;
  // The symbolic name of `id` from the recorder's namer (the decimal number without a recorder).
  std::string get_id_name(int64_t id, const char* prefix, uint32_t dialog_id,
                          const char* library) const;
  // Appends a checkpoint action for `record` (see checkpoint_data), its window's path with
  // `path_class` for its class when given.
  void add_checkpoint(const vantrel::mrCheckpointRec& record, const char* path_class);
  // The same for an ID of `window` (its control ID, or a command it received): the decimal number
  // when a module of the system made the window or its program's module is not one the map
  // describes (mrIDNamer::describes_module), so that no other program's names are borrowed.
  std::string get_id_name(const mrWindowInfo& window, int64_t id, const char* prefix, uint32_t dialog_id,
                          const char* library) const;
  // Sends a record of this factory's kind to the recorder window; returns when the recorder has
  // handled it (or the record was dropped).
  void send_data(uint64_t size, const void* record);

  static std::vector<mrCommandRec> mr_commands_stack;

  const char* m_name;
  const char* m_wrapped_type;
  uint32_t m_timer_start;
  uint32_t m_timeout;
};
