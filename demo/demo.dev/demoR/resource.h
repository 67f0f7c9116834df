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

// ---- List boxes, list views, tabs and track bars (IDD 120-129, IDC 2200-2399, IDM 41100-41199) ----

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

// ---- The grid, the option tree and the ribbon customiser (IDD 150-159, IDC 2800-2999, IDM 41500-41599) ----
#define IDD_GRID_LAB                 150  // modal: grid, option tree, ribbon widgets
#define IDC_GRID                     2800
#define IDC_OPTION_TREE              2801
#define IDC_RIBBON_COMMANDS          2802  // a widget with a window text
#define IDC_RIBBON_TABS              2803  // a widget without one
#define IDM_VIEW_GRID_LAB            41500  // opens IDD_GRID_LAB

// ---- Common file dialogs and the message logger (IDD 160-169, IDC 3000-3199, IDM 41600-41699) ----

// ---- Replay fixtures (IDD 170-179, IDC 3200-3399, IDM 41700-41799) ----

// ---- Hardening fixtures (IDD 180-189, IDC 3400-3599, IDM 41800-41899) ----

#endif
