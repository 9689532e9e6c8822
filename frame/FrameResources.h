// The numbers of the resources that the framework itself uses: the program's resource file
// includes this header and carries the templates they name. Plain #defines only: the resource
// compiler's preprocessor reads this file too.
#pragma once

// The progress window of a long task (CProgressDialog).
#define IDD_PROGRESS 103
#define IDC_PROGRESS_ITEM 1006
#define IDC_PROGRESS_BAR 1007
#define IDC_PROGRESS_AMOUNT 1008
