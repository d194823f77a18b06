// What the printing tests share: the program state and the worksheets of the application tests,
// and PDF output read back (pdf_output.h).
#pragma once

#include <gtest/gtest.h>

#include "../applications/applications_test_support.h"
#include "pdf_output.h"
#include "print/frm_print_preview.h"
#include "print/print_area.h"
#include "print/print_document.h"
#include "program/commands.h"

namespace kalv::app::test {

// A started program with its table of print areas; a print preview the test left open is closed.
class PrintingProgram : public ::testing::Test {
  protected:
    void SetUp() override {
        application();
        startProgram();
        BuildPrintAreaTable();
    }
    void TearDown() override { delete loadedForm(Form::frmPrintPreview); }
};

// A document of `pages` pages under the header "Header text", page p holding the paragraph
// "Body of page p" and blank lines up to its end.
inline void pagedDocument(PrintDocument& vp, int pages) {
    vp.StartDoc();
    vp.SetHeader(QStringLiteral("Header text"));
    for (int p = 1; p <= pages; ++p) {
        vp.Paragraph(QStringLiteral("Body of page %1").arg(p));
        while (p < pages && vp.Pages().size() == std::size_t(p)) vp.Paragraph(QString());
    }
    vp.EndDoc();
}

}  // namespace kalv::app::test
