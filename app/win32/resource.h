// Resource and control numbers of the Velka window, shared by Velka.rc and the view.
#pragma once

#define IDI_VELKA 1  // the program's icon; the lowest number, so the shell shows it

// Button1 and Button2 carry the dialog numbers that Enter and Escape send.
#define IDC_BUTTON1 1  // IDOK
#define IDC_BUTTON2 2  // IDCANCEL

#define IDC_PANEL1 100
#define IDC_PANEL2 101

#define IDC_EDIT1 1001
#define IDC_EDIT2 1002
#define IDC_EDIT3 1003
#define IDC_EDIT4 1004
#define IDC_EDIT5 1005
#define IDC_EDIT6 1006

#define IDC_COMBOBOX1 1011
#define IDC_COMBOBOX2 1012
#define IDC_COMBOBOX3 1013

#define IDC_LABEL1 1021
#define IDC_LABEL2 1022
#define IDC_LABEL3 1023
#define IDC_LABEL4 1024
#define IDC_LABEL5 1025
#define IDC_LABEL6 1026
#define IDC_LABEL7 1027
#define IDC_LABEL8 1028
#define IDC_LABEL9 1029
#define IDC_LABEL10 1030
#define IDC_LABEL11 1031
#define IDC_LABEL12 1032
#define IDC_LABELM 1040
