// Stand-in for the playback object, for checking generated jobs with a real JScript engine.
// The job's own `new ActiveXObject("ZaderOruzev.ZaderOruzev")` finds this function in place of the
// built-in one. Every window a job finds is an object that remembers the chain of calls that found
// it; every action echoes its full chain on one line, for example
//   MainWindow("demo", "", "Afx").ChildWindow("", "Button", 1001).Click(1, 10, 20, 0)
// Strings are echoed in double quotes with \\, \" and \xNN for control bytes; numbers as numbers.
// A method the job calls that is not listed below fails the run, as a mistyped one would.

var stand_in_finders = [
  "MainWindow", "WindowByID", "ActiveDialog", "ActiveDocument",
  "ChildWindow", "ChildDialog", "ChildDialogByControl", "ChildDialogByVisibleControl",
  "Window", "Button", "ButtonByID", "Edit", "EditByID", "ComboBox", "ComboBoxByID",
  "GroupCombo", "GroupComboByID", "ListBox", "ListBoxByID", "ListView", "ListViewByID",
  "TreeCtrl", "TreeCtrlByID", "CADTree", "CADTreeByID", "CADView", "CADViewByID", "ItemByNumPath"
];

var stand_in_actions = [
  "Click", "MouseDown", "MouseUp", "DoubleClick", "Command", "Close", "ContextMenu", "SetFocus",
  "SelectItem", "SetCameraPosition"
];

function stand_in_hex(n) {
  var digits = "0123456789ABCDEF";
  return digits.charAt((n >> 4) & 15) + digits.charAt(n & 15);
}

function stand_in_value(v) {
  if (typeof v == "number") return String(v);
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

function stand_in_finder(name) {
  return function () {
    var call = name + "(" + stand_in_args(arguments) + ")";
    return new StandInWindow(this.chain == "" ? call : this.chain + "." + call);
  };
}

function stand_in_action(name) {
  return function () {
    WScript.Echo(this.chain + "." + name + "(" + stand_in_args(arguments) + ")");
  };
}

for (var f = 0; f < stand_in_finders.length; f++)
  StandInWindow.prototype[stand_in_finders[f]] = stand_in_finder(stand_in_finders[f]);
for (var a = 0; a < stand_in_actions.length; a++)
  StandInWindow.prototype[stand_in_actions[a]] = stand_in_action(stand_in_actions[a]);

function ActiveXObject(name) {
  if (name != "ZaderOruzev.ZaderOruzev") throw new Error("no stand-in for " + name);
  return new StandInWindow("");
}
