/* The resource ids of the program file (plain defines: the resource
   compiler reads this file too). */
#pragma once

#define IDI_PROGRAM 128
#define IDD_WAIT 142
#define IDC_WAIT_BAR 1008
#define IDC_WAIT_TEXT 1009
