// Resource IDs of the demo application. Read by windres (demo.rc), by the demo's sources, by the
// tests, which find controls by these IDs, and by the ID namer, which gives recorded IDs their
// names from it. Only #define lines: the resource compiler reads it.
#ifndef VANTREL_DEMO_RESOURCE_H
#define VANTREL_DEMO_RESOURCE_H

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif

// ---- Dialog templates -----------------------------------------------------------------------
#define IDD_CONTROLS                 101  // modeless child pane of the main frame
#define IDD_SETTINGS                 102  // modal settings dialog (Edit > Settings...)
#define IDD_ABOUT                    103  // modal about box (Help > About...)
#define IDD_PROBE_VISIBLE            104  // untitled child panel, visible label near its top
#define IDD_PROBE_HIDDEN             105  // untitled child panel, hidden label near its top
#define IDD_PROBE_FAR                106  // untitled child panel, first label far below its top

// ---- Menus and accelerators -----------------------------------------------------------------
#define IDR_MAINMENU                 201
#define IDR_ACCELERATORS             202
#define IDR_PRINT_POPUP              203  // pop-up of the toolbar's Print drop-down button

// ---- Child windows of the main frame ----------------------------------------------------------
#define IDC_TOOLBAR                  1001
#define IDC_STATUSBAR                1002
#define IDC_CONTROLS_PANE            1003

// ---- Controls pane (IDD_CONTROLS) -------------------------------------------------------------
#define IDC_BUTTONS_GROUP            1010
#define IDC_APPLY_BUTTON             1011
#define IDC_RUN_BUTTON               1012
#define IDC_WORDWRAP_CHECK           1013
#define IDC_SYNC_CHECK               1014
#define IDC_PRIORITY_LABEL           1015
#define IDC_PRIORITY_LOW             1016
#define IDC_PRIORITY_NORMAL          1017
#define IDC_PRIORITY_HIGH            1018
#define IDC_TEXT_GROUP               1020
#define IDC_NAME_LABEL               1021
#define IDC_NAME_EDIT                1022
#define IDC_COPIES_LABEL             1023
#define IDC_COPIES_EDIT              1024
#define IDC_COPIES_SPIN              1025
#define IDC_CHOICES_GROUP            1030
#define IDC_UNITS_LABEL              1031
#define IDC_UNITS_COMBO              1032
#define IDC_LAYER_LABEL              1033
#define IDC_LAYER_COMBOEX            1034
#define IDC_FRUIT_LABEL              1040
#define IDC_FRUIT_LIST               1041
#define IDC_TOPPING_LABEL            1042
#define IDC_TOPPING_LIST             1043
#define IDC_PROJECT_LABEL            1044
#define IDC_PROJECT_TREE             1045
#define IDC_VIEW_TAB                 1050
#define IDC_FILES_LABEL              1052
#define IDC_FILES_LIST               1053
#define IDC_ZOOM_LABEL               1054
#define IDC_ZOOM_TRACKBAR            1055
#define IDC_ZOOM_VALUE               1056
#define IDC_RUN_RESULT               1057  // label "Runs finished: N", changed a second after Run is pressed

// ---- Untitled child panels (IDD_PROBE_*) -------------------------------------------------------
#define IDC_OPTIONS_LABEL            1100
#define IDC_SHOW_GRID_CHECK          1101
#define IDC_SNAP_GRID_CHECK          1102
#define IDC_SHOW_RULERS_CHECK        1103
#define IDC_FILTERS_LABEL            1110
#define IDC_HIDE_EMPTY_CHECK         1111
#define IDC_HIDE_LOCKED_CHECK        1112
#define IDC_FILTER_EDIT              1113
#define IDC_REFRESH_BUTTON           1120
#define IDC_CLEAR_BUTTON             1121
#define IDC_AUTO_REFRESH_CHECK       1122
#define IDC_NOTES_LABEL              1123
#define IDC_NOTES_EDIT               1124

// ---- Settings dialog (IDD_SETTINGS) -------------------------------------------------------------
#define IDC_GENERAL_GROUP            1200
#define IDC_USER_LABEL               1201
#define IDC_USER_EDIT                1202
#define IDC_RETRIES_LABEL            1203
#define IDC_RETRIES_EDIT             1204
#define IDC_RETRIES_SPIN             1205
#define IDC_SAVE_ON_EXIT_CHECK       1206
#define IDC_SHOW_HIDDEN_CHECK        1207
#define IDC_UNITS_GROUP              1210
#define IDC_METRIC_RADIO             1211
#define IDC_IMPERIAL_RADIO           1212
#define IDC_PAPER_LABEL              1213
#define IDC_PAPER_COMBO              1214
#define IDC_SETTINGS_APPLY           1215

// ---- About box (IDD_ABOUT) ------------------------------------------------------------------------
#define IDC_ABOUT_TEXT               1300

// ---- Commands (WM_COMMAND to the main frame) -----------------------------------------------------
#define IDM_FILE_NEW                 40001
#define IDM_FILE_OPEN                40002  // common Open dialog, title "Open Drawing"
#define IDM_FILE_SAVE                40003
#define IDM_FILE_SAVE_AS             40004  // common Save dialog, title "Save Drawing As"
#define IDM_FILE_PRINT               40005
#define IDM_FILE_PRINT_PREVIEW       40006
#define IDM_FILE_PAGE_SETUP          40007
#define IDM_FILE_EXIT                40008
#define IDM_EDIT_UNDO                40101
#define IDM_EDIT_CUT                 40102
#define IDM_EDIT_COPY                40103
#define IDM_EDIT_PASTE               40104
#define IDM_EDIT_SETTINGS            40105  // opens IDD_SETTINGS (modal)
#define IDM_VIEW_TOOLBAR             40201  // checked item: shows/hides the toolbar
#define IDM_VIEW_STATUSBAR           40202  // checked item: shows/hides the status bar
#define IDM_VIEW_CONTROLS            40203  // checked item: shows/hides the controls pane
#define IDM_HELP_CONTENTS            40301
#define IDM_HELP_WEBSITE             40302  // in the Help > Online submenu
#define IDM_HELP_UPDATES             40303  // in the Help > Online submenu
#define IDM_HELP_ABOUT               40304  // opens IDD_ABOUT (modal)

// ---- Buttons, edit boxes, combo boxes and group combos (IDD 110-119, IDC 2000-2199, IDM 41000-41099) ----
#define IDD_CONTROL_LAB              110  // modal "Control Lab" (Edit > Control Lab...)
#define IDM_EDIT_CONTROL_LAB         41000  // opens IDD_CONTROL_LAB (modal)
#define IDC_LAB_PRESS                2000  // push button: counts presses
#define IDC_LAB_PRESS_TWICE          2001  // push button: its parent also clicks IDC_LAB_PRESS
#define IDC_LAB_PRESS_COUNT          2002  // static: "Pressed N times"
#define IDC_REMEMBER                 2003  // automatic check box "Remember me"
#define IDC_LAB_TRISTATE             2004  // automatic three-state box
#define IDC_LAB_MANUAL               2005  // non-automatic check box: its parent toggles it
#define IDC_LAB_TOGGLE               2006  // owner-drawn button with a check state its parent toggles
#define IDC_LAB_SMALL                2007  // radio button
#define IDC_LAB_LARGE                2008  // radio button
#define IDC_LAB_QUOTED               2009  // check box whose caption holds a double quote and a backslash
#define IDC_LAB_FILL                 2010  // push button: the program sets IDC_LAB_NOTE (WM_SETTEXT)
#define IDC_LAB_APPEND               2011  // push button: the program appends to IDC_LAB_NOTE (EM_REPLACESEL)
#define IDC_LAB_CHAIN                2012  // push button: six nested program-made changes of IDC_LAB_CHAIN1..6
#define IDC_LAB_STAMP                2013  // push button: the program types into the disabled and hidden edits
                                           // and moves the disabled and hidden combos
#define IDC_LAB_NOTE                 2014
#define IDC_LAB_DISABLED_EDIT        2015
#define IDC_LAB_HIDDEN_EDIT          2016
#define IDC_LAB_DISABLED_COMBO       2017
#define IDC_LAB_HIDDEN_COMBO         2018
#define IDC_LAB_FIRST_LABEL          2020
#define IDC_LAB_FIRST                2021
#define IDC_LAB_SECOND_LABEL         2022
#define IDC_LAB_SECOND               2023
#define IDC_LAB_LONG_LABEL           2024
#define IDC_LAB_LONG                 2025
#define IDC_LAB_COUNT_LABEL          2026
#define IDC_LAB_COUNT                2027
#define IDC_LAB_COUNT_SPIN           2028
#define IDC_LAB_CHAIN1               2030
#define IDC_LAB_CHAIN2               2031
#define IDC_LAB_CHAIN3               2032
#define IDC_LAB_CHAIN4               2033
#define IDC_LAB_CHAIN5               2034
#define IDC_LAB_CHAIN6               2035
#define IDC_LAB_CITY_LABEL           2040
#define IDC_LAB_CITY                 2041  // drop-down combo with an edit
#define IDC_LAB_SIZE_LABEL           2042
#define IDC_LAB_SIZE                 2043  // drop-down-list combo
#define IDC_LAB_COLOUR_LABEL         2044
#define IDC_LAB_COLOUR               2045  // owner-drawn combo without stored strings
#define IDC_LAB_MATERIAL_LABEL       2046
#define IDC_LAB_MATERIAL             2047  // group combo: items under headings
#define IDC_LAB_BUTTONS_GROUP        2050
#define IDC_LAB_PROGRAM_GROUP        2051
#define IDC_LAB_TEXT_GROUP           2052
#define IDC_LAB_CHOICES_GROUP        2053

// ---- List boxes, list views, tabs and track bars (IDD 120-129, IDC 2200-2399, IDM 41100-41199) ----
#define IDD_LISTS                    120  // modeless "Lists" window owned by the frame (View > Lists...)
#define IDC_SIZES_LABEL              2200
#define IDC_SIZES_LIST               2201  // multiple-selection list box (LBS_MULTIPLESEL)
#define IDC_QUOTE_TAB                2202  // common tab control whose tab texts hold quotes
#define IDC_SHEETS_TAB               2203  // "BCGTabWnd" tab window: sends BCGM_ONCHANGE_ACTIVE_TAB
#define IDC_PAGES_TAB                2204  // "BCGTabWnd" tab window: posts 0x785
#define IDC_PARTS_LIST               2205  // report list view whose item texts hold quotes
#define IDC_LEVEL_LABEL              2206
#define IDC_LEVEL_TRACKBAR           2207  // vertical track bar
#define IDM_VIEW_LISTS               41100  // opens the Lists window

// ---- Tree views, the CAD tree and the CAD view (IDD 130-139, IDC 2400-2599, IDM 41200-41299) ----
#define IDD_MODEL                    130  // modeless model window (View > Model Window): CAD tree and CAD view
#define IDC_CAD_TREE_LABEL           2400
#define IDC_CAD_TREE                 2401  // the CAD tree: check, visibility, colour and star of each part
#define IDC_CAD_VIEW_LABEL           2402
#define IDC_CAD_VIEW                 2403  // the CAD view: left-button drag rotates, keys move the camera
#define IDM_VIEW_MODEL               41200  // opens the model window
#define IDM_CAMERA_RESET             41201  // CAD view context menu: camera back to its start
#define IDM_CAMERA_TOP               41202  // CAD view context menu: look from above
#define IDM_CAMERA_FRONT             41203  // CAD view context menu: look from the front

// ---- Toolbars, menu bars, popup and context menus (IDD 140-149, IDR 210-229, IDC 2600-2799, IDM 41300-41499) ----
#define IDR_TOOLS_MENU               210  // the Tools menu, put into the menu bar before Help
#define IDR_FRAME_CONTEXT            211  // context menu of the frame and its panels
#define IDR_CONTROL_CONTEXT          212  // context menu of the lists, the tab and the tree
#define IDC_DRAWING_BAR              2600 // toolbar of class "BCGPToolBar", text "Drawing"
#define IDC_MEASURE_BAR              2601 // toolbar of class "BCGToolBar", no text
#define IDM_TOOLS_GRID               41300 // checked at start; toggles
#define IDM_TOOLS_SNAP               41301 // unchecked at start; toggles
#define IDM_TOOLS_FIRST              41302 // Tools > Nested > First Level
#define IDM_TOOLS_ALPHA              41303 // Tools > Nested > Deeper > Alpha
#define IDM_TOOLS_BETA               41304 // Tools > Nested > Deeper > Beta
#define IDM_TOOLS_QUICK_MENU         41305 // opens IDR_CONTROL_CONTEXT at the mouse
#define IDM_CONTEXT_REFRESH          41310 // frame context menu
#define IDM_CONTEXT_PROPERTIES       41311
#define IDM_CONTEXT_BY_NAME          41312 // frame context menu > Arrange
#define IDM_CONTEXT_BY_DATE          41313
#define IDM_CONTEXT_INSPECT          41314 // control context menu
#define IDM_CONTEXT_RENAME           41315
#define IDM_BAR_ZOOM_IN              41320 // Drawing bar
#define IDM_BAR_ZOOM_OUT             41321
#define IDM_BAR_LOCK                 41322 // check button, unchecked at start
#define IDM_BAR_SHAPES               41323 // opens the Shapes popup toolbar
#define IDM_SHAPE_LINE               41324 // Shapes popup toolbar
#define IDM_SHAPE_ARC                41325
#define IDM_BAR_MEASURE              41326 // Measure bar (texts from its string list)
#define IDM_BAR_LAYERS               41327

// ---- The grid, the option tree and the ribbon customiser (IDD 150-159, IDC 2800-2999, IDM 41500-41599) ----
#define IDD_GRID_LAB                 150  // modal: grid, option tree, ribbon widgets
#define IDC_GRID                     2800
#define IDC_OPTION_TREE              2801
#define IDC_RIBBON_COMMANDS          2802  // a widget with a window text
#define IDC_RIBBON_TABS              2803  // a widget without one
#define IDM_VIEW_GRID_LAB            41500  // opens IDD_GRID_LAB
#define IDD_GRID_PANE                151  // the frame's own pane: grid, option tree, ribbon widget
#define IDC_GRID_PANE                2804  // the pane's ID in the frame
#define IDC_PANE_GRID                2805
#define IDC_PANE_OPTION_TREE         2806
#define IDC_PANE_RIBBON              2807

// ---- Common file dialogs and the message logger (IDD 160-169, IDC 3000-3199, IDM 41600-41699) ----

// ---- Replay fixtures (IDD 170-179, IDC 3200-3399, IDM 41700-41799) ----

// ---- Hardening fixtures (IDD 180-189, IDC 3400-3599, IDM 41800-41899) ----

// ---- Texts in every script (IDD 190-199, IDC 3600-3799, IDM 41900-41999) ----
#define IDD_UNICODE                  190  // modal dialog made with the Unicode functions (View > Unicode Window...)
#define IDC_UNI_LIST_LABEL           3600
#define IDC_UNI_LIST                 3601  // list box of words in several scripts
#define IDC_UNI_TAB                  3602  // tab control with such tab names
#define IDC_UNI_TREE_LABEL           3603
#define IDC_UNI_TREE                 3604  // tree whose branches are filled on their first opening
#define IDC_UNI_EDIT_LABEL           3605
#define IDC_UNI_EDIT                 3606  // multi-line edit box
#define IDC_UNI_ADD                  3607  // adds the edit box's text to the list box
#define IDM_VIEW_UNICODE             41900  // opens IDD_UNICODE

#endif
