// What the printing tests share: the program state and the worksheets of the application tests,
// and PDF output read back (pdf_output.h).
#pragma once

#include "../applications/applications_test_support.h"
#include "pdf_output.h"
