// Defines written decimal, hexadecimal and parenthesised, beside a commented and guarded one.
#define IDD_MAIN 101
#define IDC_NAME 1001
#define IDC_CHECK   0x3F2
#define ID_FILE_OPEN (40001)
// #define NOT_THIS 5
#ifdef APSTUDIO_INVOKED
#define _APS_NEXT_CONTROL_VALUE 1003
#endif
