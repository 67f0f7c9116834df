// Stand-in for the playback object, for checking generated jobs with a real JScript engine.
// The job's own `new ActiveXObject("ZaderOruzev.ZaderOruzev")` finds this function in place of the
// built-in one. Every window a job finds is an object that remembers the chain of calls that found
// it; every action echoes its full chain on one line, for example
//   MainWindow("demo", "", "Afx").ChildWindow("", "Button", 1001).Click(1, 10, 20, 0)
// Strings are echoed in double quotes with \\, \" and \xNN for control bytes; numbers as numbers.
// A method the job calls that is not listed below fails the run, as a mistyped one would.
// JScript has no property setters, so an assignment to a property of a found window ("Checked =
// true", "Text = ...") is echoed as "<chain>.Checked = true" when the job next calls the player,
// and at the end of the job's main().

var stand_in_finders = [
  "MainWindow", "WindowByID", "ActiveDialog", "ActiveDocument",
  "ChildWindow", "ChildDialog", "ChildDialogByControl", "ChildDialogByVisibleControl",
  "Window", "Button", "ButtonByID", "CheckBox", "CheckBoxByID", "Edit", "EditByID", "ComboBox", "ComboBoxByID",
  "GroupCombo", "GroupComboByID", "ListBox", "ListBoxByID", "ListView", "ListViewByID",
  "TabCtrl", "TabCtrlByID", "TrackBar", "TrackBarByID",
  "Toolbar", "MainMenu", "CurrentContextMenu", "GetItemByID", "GetItem", "Expand"
];

var stand_in_actions = [
  "Click", "MouseDown", "MouseUp", "DoubleClick", "Command", "Close", "ContextMenu", "SetFocus",
  "SelectItem", "SelectItemByName", "UnselectItem", "UnselectItemByName", "AddToSelection",
  "AddToSelectionByName", "Select"
];

function stand_in_hex(n) {
  var digits = "0123456789ABCDEF";
  return digits.charAt((n >> 4) & 15) + digits.charAt(n & 15);
}

function stand_in_value(v) {
  if (typeof v == "number" || typeof v == "boolean") return String(v);
  if (typeof v == "string") {
    var out = "\"";
    for (var i = 0; i < v.length; i++) {
      var c = v.charAt(i);
      var code = v.charCodeAt(i);
      if (c == "\\") out += "\\\\";
      else if (c == "\"") out += "\\\"";
      else if (code < 32) out += "\\x" + stand_in_hex(code);
      else out += c;
    }
    return out + "\"";
  }
  throw new Error("argument of type " + typeof v + " given to the player");
}

function stand_in_args(args) {
  var parts = [];
  for (var i = 0; i < args.length; i++) parts.push(stand_in_value(args[i]));
  return parts.join(", ");
}

function StandInWindow(chain) {
  this.chain = chain;
}

// Windows found since the last echo; their own properties other than the chain were assigned.
var stand_in_found = [];

function stand_in_flush() {
  var found = stand_in_found;
  stand_in_found = [];
  for (var i = 0; i < found.length; i++) {
    for (var p in found[i]) {
      if (p != "chain" && found[i].hasOwnProperty(p))
        WScript.Echo(found[i].chain + "." + p + " = " + stand_in_value(found[i][p]));
    }
  }
}

function stand_in_finder(name) {
  return function () {
    stand_in_flush();
    var call = name + "(" + stand_in_args(arguments) + ")";
    var found = new StandInWindow(this.chain == "" ? call : this.chain + "." + call);
    stand_in_found.push(found);
    return found;
  };
}

function stand_in_action(name) {
  return function () {
    stand_in_flush();
    WScript.Echo(this.chain + "." + name + "(" + stand_in_args(arguments) + ")");
  };
}

for (var f = 0; f < stand_in_finders.length; f++)
  StandInWindow.prototype[stand_in_finders[f]] = stand_in_finder(stand_in_finders[f]);
for (var a = 0; a < stand_in_actions.length; a++)
  StandInWindow.prototype[stand_in_actions[a]] = stand_in_action(stand_in_actions[a]);

function ActiveXObject(name) {
  if (name != "ZaderOruzev.ZaderOruzev") throw new Error("no stand-in for " + name);
  // The job's main() (declared before this runs) also echoes the assignments of its last line.
  if (typeof main == "function" && !main.stand_in_wrapped) {
    var job_main = main;
    main = function () {
      job_main();
      stand_in_flush();
    };
    main.stand_in_wrapped = true;
  }
  return new StandInWindow("");
}
