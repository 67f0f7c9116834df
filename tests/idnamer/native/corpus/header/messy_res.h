//{{NO_DEPENDENCIES}}
// Microsoft Visual C++ generated include file.
// Used by messy.rc
//
#define IDD_ABOUTBOX                    100
#define IDD_OPTIONS                     101
#define IDR_MAINFRAME                   128
#define IDI_APP                         129
#define IDS_APP_TITLE                   130
#define IDC_VERSION                     1000
#define IDC_PATH                        1001
#define IDC_BROWSE                      1002
#define IDC_LEVEL                       1003
#define IDC_LIST                        1004
#define IDC_STATIC                      -1
#define ID_FILE_NEW_DOC                 32771

// Next default values for new objects
//
#ifdef APSTUDIO_INVOKED
#ifndef APSTUDIO_READONLY_SYMBOLS
#define _APS_NEXT_RESOURCE_VALUE        131
#define _APS_NEXT_COMMAND_VALUE         32772
#endif
#endif
