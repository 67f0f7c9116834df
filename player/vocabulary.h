// The whole job vocabulary: every word a recorded job calls on the playback object. This list is
// the only place the words are spelled. The player's member table is built from it (one handler
// per word, see members.cpp), and the build writes the stand-in player of the job tests
// (build/generated/player.js from tests/jobs/player.js.in) from it, so the two cannot drift apart.
//
//   FINDER(Name)    returns a new object standing for a window or an item found below this one
//   ACTION(Name)    does what the user did to this window or item
//   PROPERTY(Name)  a value a job assigns (Text = "abc") and may read back
//
// Keep one word per line: the build reads this file with a regular expression.
#ifndef VANTREL_PLAYER_VOCABULARY_H
#define VANTREL_PLAYER_VOCABULARY_H

#define VANTREL_PLAYER_VOCABULARY(FINDER, ACTION, PROPERTY) \
  FINDER(MainWindow)                  \
  FINDER(WindowByID)                  \
  FINDER(ActiveDialog)                \
  FINDER(ActiveDocument)              \
  FINDER(ChildWindow)                 \
  FINDER(ChildDialog)                 \
  FINDER(ChildDialogByControl)        \
  FINDER(ChildDialogByVisibleControl) \
  FINDER(Button)                      \
  FINDER(ButtonByID)                  \
  FINDER(CheckBox)                    \
  FINDER(CheckBoxByID)                \
  FINDER(Edit)                        \
  FINDER(EditByID)                    \
  FINDER(ComboBox)                    \
  FINDER(ComboBoxByID)                \
  FINDER(GroupCombo)                  \
  FINDER(GroupComboByID)              \
  FINDER(ListBox)                     \
  FINDER(ListBoxByID)                 \
  FINDER(ListView)                    \
  FINDER(ListViewByID)                \
  FINDER(TabCtrl)                     \
  FINDER(TabCtrlByID)                 \
  FINDER(TrackBar)                    \
  FINDER(TrackBarByID)                \
  FINDER(TreeCtrl)                    \
  FINDER(TreeCtrlByID)                \
  FINDER(CADTree)                     \
  FINDER(CADTreeByID)                 \
  FINDER(OptionTree)                  \
  FINDER(OptionTreeByID)              \
  FINDER(GXGrid)                      \
  FINDER(GXGridByID)                  \
  FINDER(CADView)                     \
  FINDER(CADViewByID)                 \
  FINDER(RibCustomisationWidget)      \
  FINDER(RibCustomisationWidgetByID)  \
  FINDER(OpenSaveDialog)              \
  FINDER(Toolbar)                     \
  FINDER(MainMenu)                    \
  FINDER(CurrentContextMenu)          \
  FINDER(GetItem)                     \
  FINDER(GetItemByID)                 \
  FINDER(Expand)                      \
  FINDER(ItemByNumPath)               \
  FINDER(GetItemByPath)               \
  ACTION(Click)                       \
  ACTION(MouseDown)                   \
  ACTION(MouseUp)                     \
  ACTION(DoubleClick)                 \
  ACTION(Command)                     \
  ACTION(Close)                       \
  ACTION(ContextMenu)                 \
  ACTION(SetFocus)                    \
  ACTION(SelectItem)                  \
  ACTION(SelectItemByName)            \
  ACTION(UnselectItem)                \
  ACTION(UnselectItemByName)          \
  ACTION(AddToSelection)              \
  ACTION(AddToSelectionByName)        \
  ACTION(Select)                      \
  ACTION(Keys)                        \
  ACTION(File)                        \
  ACTION(SetText)                     \
  ACTION(SetCameraPosition)           \
  ACTION(Verify)                      \
  PROPERTY(Checked)                   \
  PROPERTY(CheckedState)              \
  PROPERTY(Text)                      \
  PROPERTY(Visible)                   \
  PROPERTY(Color)                     \
  PROPERTY(Starred)                   \
  PROPERTY(Pos)                       \
  PROPERTY(Selected)                  \
  PROPERTY(FindTimeout)

#endif
