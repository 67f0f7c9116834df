// How the factories declare a window in the job: by the name the application gives it, by the
// factory's own word and the control's symbolic ID, and, for the generic recorder, as the main
// window, the active dialog or document, a child dialog found by its label, or any child window
// by its text and class.
#include <windows.h>

#include "recorder/mrRecorder.h"
#include "support/format.h"
#include "support/strings.h"
#include "window/mrBaseWindowFactory.h"
#include "window/mrWindowFactory.h"

namespace {

// Reads one fixed-size text field of mrWindowInfo as a string, bounded by kWindowTextSize.
std::string field(const char (&text)[kWindowTextSize]) { return vantrel::bounded_text(text, kWindowTextSize); }

}  // namespace

std::string mrBaseWindowFactory::get_id_name(int64_t id, const char* prefix, uint32_t dialog_id,
                                             const char* library) const {
  mrRecorder* recorder = get_recorder();
  // Without a recorder there is no namer, so the ID is written as its decimal number, for example
  // 1001 as "1001".
  if (recorder == nullptr) return vantrel::format("%d", static_cast<int>(id));
  return recorder->get_namer().get_definition(id, prefix, dialog_id, library ? library : "");
}

// Returns the plain number when a system module made the window, or when the namer does not
// describe the window's module. Otherwise it defers to the namer through the overload above.
std::string mrBaseWindowFactory::get_id_name(const mrWindowInfo& window, int64_t id, const char* prefix,
                                             uint32_t dialog_id, const char* library) const {
  mrRecorder* recorder = get_recorder();
  const bool borrowed = (window.flags & kWindowInfoSystemModule) != 0 ||
                        (recorder != nullptr && !recorder->get_namer().describes_module(field(window.module_name)));
  if (borrowed) return vantrel::format("%d", static_cast<int>(id));
  return get_id_name(id, prefix, dialog_id, library);
}

mrDeclarationRes mrBaseWindowFactory::get_named_declaration(const mrWindowInfo* window,
                                                            std::string& declaration,
                                                            std::string& recursive_declaration,
                                                            std::string& variable_name) const {
  // Uses the factory's own word, so the declaration reads like "EditByID(...)".
  return get_named_declaration(window, declaration, recursive_declaration, variable_name, m_name);
}

// Only a window the application has named gets a declaration here. With word "Window" and name
// Grid it gives WindowByID("Grid"), the same text for the recursive form, and "Grid" as the
// variable.
mrDeclarationRes mrBaseWindowFactory::get_named_declaration(const mrWindowInfo* window,
                                                            std::string& declaration,
                                                            std::string& recursive_declaration,
                                                            std::string& variable_name,
                                                            const char* word) const {
  if (window == nullptr) return drNONE;
  const std::string name = field(window->name);
  if (name.empty()) return drNONE;
  declaration = vantrel::format("%sByID(\"%s\")", word ? word : "", mrRecorder::quote_string(name).c_str());
  recursive_declaration = declaration;
  variable_name = name;
  return drBY_NAME;
}

mrDeclarationRes mrBaseWindowFactory::get_declaration(const mrWindowInfo* window,
                                                      std::string& declaration,
                                                      std::string& recursive_declaration,
                                                      std::string& variable_name) {
  // A factory without a word or a class it does not wrap makes no declaration, leaving the window
  // to another factory.
  if (window == nullptr || m_name == nullptr) return drNONE;
  const std::string class_name = field(window->class_name);
  if (!is_wrapped_type(class_name.c_str())) return drNONE;
  if (get_named_declaration(window, declaration, recursive_declaration, variable_name) == drBY_NAME)
    return drBY_NAME;
  // Named even when the ID is 0: the namer gives such a control its number.
  const std::string id = get_id_name(*window, window->id, "IDC_", window->dialog_id,
                                     field(window->res_library).c_str());
  // If the namer gives IDC_OK, a factory word "Button" yields Button(IDC_OK), Button(IDC_OK,
  // mpRECURSIVE_SEARCH) and the variable Button_IDC_OK.
  declaration = vantrel::format("%s(%s)", m_name, id.c_str());
  recursive_declaration = vantrel::format("%s(%s, %s)", m_name, id.c_str(), "mpRECURSIVE_SEARCH");
  variable_name = vantrel::format("%s_%s", m_name, id.c_str());
  return drCHILD;
}

// The checks run in a fixed order, and the first match wins: main window, then a name the
// application gave, then a modal popup, then an MDI child, then a child dialog or child window. A
// named main window is therefore still declared as MainWindow.
mrDeclarationRes mrWindowFactory::get_declaration(const mrWindowInfo* window,
                                                  std::string& declaration,
                                                  std::string& recursive_declaration,
                                                  std::string& variable_name) {
  if (window == nullptr) return drNONE;
  const std::string class_name = field(window->class_name);
  const std::string k = mrRecorder::quote_string(filter_class_name(class_name.c_str()));

  if (window->is_main) {
    const std::string module = field(window->module_name);
    declaration = vantrel::format("MainWindow(\"%s\", \"\", \"%s\")", module.c_str(), k.c_str());
    recursive_declaration = declaration;
    // The variable takes the module up to its first dot, so "Editor.exe" gives "Main_Editor".
    variable_name = "Main_" + module.substr(0, module.find('.'));
    return drMAIN_WINDOW;
  }
  if (get_named_declaration(window, declaration, recursive_declaration, variable_name, "Window") == drBY_NAME)
    return drBY_NAME;
  // Both WS_POPUP and DS_MODALFRAME are needed; a modeless popup falls through to the child forms.
  if ((window->style & WS_POPUP) && (window->style & DS_MODALFRAME)) {
    declaration = recursive_declaration = "ActiveDialog()";
    variable_name = "ActiveDialog";
    return drACTIVE_DIALOG;
  }
  if (window->ex_style & WS_EX_MDICHILD) {
    declaration = recursive_declaration = "ActiveDocument()";
    variable_name = "ActiveDocument";
    return drACTIVE_DOCUMENT;
  }

  const std::string text = field(window->text);
  // A window of class AfxControlBar is matched without its text.
  const std::string t = k == "AfxControlBar" ? std::string() : mrRecorder::quote_string(text);
  const bool has_id = window->id != 0;
  // n stays empty when the ID is 0, and the forms without an ID are used instead.
  const std::string n =
      has_id ? get_id_name(*window, window->id, "IDC_", window->dialog_id, field(window->res_library).c_str())
             : std::string();
  const bool dialog = class_name == "#32770";
  using vantrel::format;
  // These two class names are the ones the dialog probe writes for a child dialog found by its
  // label. Here t is the label's text and n the label's own ID.
  if (k == "mrDialogByControlClass") {
    declaration = has_id ? format("ChildDialogByControl(\"%s\", %s)", t.c_str(), n.c_str())
                         : format("ChildDialogByControl(\"%s\")", t.c_str());
    recursive_declaration = declaration;
  } else if (k == "mrDialogByVisControlClass") {
    declaration = has_id ? format("ChildDialogByVisibleControl(\"%s\", %s)", t.c_str(), n.c_str())
                         : format("ChildDialogByVisibleControl(\"%s\")", t.c_str());
    recursive_declaration = declaration;
  } else if (dialog) {
    if (has_id) {
      declaration = format("ChildDialog(\"%s\", %s)", t.c_str(), n.c_str());
      recursive_declaration = format("ChildDialog(\"%s\", %s, %s)", t.c_str(), n.c_str(), "mpRECURSIVE_SEARCH");
    } else {
      declaration = format("ChildDialog(\"%s\")", t.c_str());
      // The recursive form without an ID passes 0 in the ID's place, so the search flag stays the
      // third argument.
      recursive_declaration = format("ChildDialog(\"%s\", 0, %s)", t.c_str(), "mpRECURSIVE_SEARCH");
    }
  } else if (has_id) {
    declaration = format("ChildWindow(\"%s\", \"%s\", %s)", t.c_str(), k.c_str(), n.c_str());
    recursive_declaration =
        format("ChildWindow(\"%s\", \"%s\", %s, %s)", t.c_str(), k.c_str(), n.c_str(), "mpRECURSIVE_SEARCH");
  } else {
    declaration = format("ChildWindow(\"%s\", \"%s\")", t.c_str(), k.c_str());
    recursive_declaration =
        format("ChildWindow(\"%s\", \"%s\", 0, %s)", t.c_str(), k.c_str(), "mpRECURSIVE_SEARCH");
  }

  // The variable prefers the window's text, then the ID name. An unnamed dialog without an ID gets
  // just "Dialog_".
  if (!text.empty())
    variable_name = text;
  else if (dialog)
    variable_name = "Dialog_" + n;
  else if (has_id)
    variable_name = k + "_" + n;
  else
    variable_name = k;
  // Only a #32770 dialog with neither text nor ID is reported as unnamed.
  return dialog && text.empty() && !has_id ? drUNNAMED_DIALOG : drCHILD;
}
