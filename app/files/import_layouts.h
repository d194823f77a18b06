// The earlier-version layouts of the eighteen applications that had one: each reads its lines
// after the title line from the reader and places the fields in the worksheet that its
// template has just built, with combo handling off, drawing itself the labels, colours and
// formats that the codes it reads would otherwise have drawn through a combo choice.
#pragma once

#include <QString>
#include <array>
#include <cstdint>

#include "files/import_reader.h"
#include "program/globals.h"
#include "worksheet/worksheet.h"

namespace kalv::app {

using OldFormatLayout = void (*)(Worksheet&, OldFormatReader&);

// The layout of a short name; nullptr for an application without one (CORMOR, TIMSER).
OldFormatLayout OldFormatLayoutOf(const QString& application);

// A cell's text; cells outside the grid are left alone.
void SetCellText(Worksheet& ws, int row, int col, const QString& text);

// --- placing fields of the current line ------------------------------------------------------

class FieldPlacer {
  public:
    FieldPlacer(Worksheet& ws, OldFormatReader& in) : ws_(ws), in_(in) {}

    Worksheet& ws() { return ws_; }
    OldFormatReader& in() { return in_; }
    void next() { in_.next(); }

    // The field's characters, blanks kept.
    void text(int row, int col, int first, int width);
    // The field with its leading and trailing blanks removed.
    void trimmed(int row, int col, int first, int width);
    // The whole line, trimmed.
    void title(int row, int col);
    // The field's number, shown in the column's display format.
    void number(int row, int col, int first, int width);
    // `count` text fields `width` wide at `stride`, to rows firstRow on of column `col`.
    void repeated(int count, int width, int stride, int firstRow, int col);
    // The eighteen values of the age groups 0-1 to 80-85 down from `first`: ten on the next
    // line and eight on the one after.
    void ageGroupValues(Cell first) {
        next();
        repeated(10, 6, 7, first.Row, first.Col);
        next();
        repeated(8, 6, 7, first.Row + 10, first.Col);
    }

    // The field's code into the member, then the table's entry at that code into the combo
    // cell; a code the table does not name stops the import (error 9) with the member set.
    template <std::size_t N>
    std::int32_t code(std::int32_t Worksheet::*member, const std::array<QString, N>& table, int row,
                      int col, int first, int width) {
        const std::int32_t c = in_.code(first, width);
        ws_.*member = c;
        setText(row, col, entry(table, c));
        return c;
    }
    // The same with the cell named by an application's layout.
    void text(Cell cell, int first, int width) { text(cell.Row, cell.Col, first, width); }
    void trimmed(Cell cell, int first, int width) { trimmed(cell.Row, cell.Col, first, width); }
    void number(Cell cell, int first, int width) { number(cell.Row, cell.Col, first, width); }
    template <std::size_t N>
    std::int32_t code(std::int32_t Worksheet::*member, const std::array<QString, N>& table,
                      Cell cell, int first, int width) {
        return code(member, table, cell.Row, cell.Col, first, width);
    }
    // An open age group: the code into ComboVariableOAG and, in the cell, its digits and "+".
    std::int32_t openAgeGroup(int row, int col, int first, int width);

    void setText(int row, int col, const QString& text) { SetCellText(ws_, row, col, text); }

  private:
    Worksheet& ws_;
    OldFormatReader& in_;
};

// The lead of blanks, a as number text, " -" and a + 5 as number text.
QString AgeGroupLabel(const QString& lead, int age);

// --- the layouts, by application group ---------------------------------------------------------

// Life tables and model life tables.
void ImportBESTFT(Worksheet&, OldFormatReader&);
void ImportCOMBIN(Worksheet&, OldFormatReader&);
void ImportCOMPAR(Worksheet&, OldFormatReader&);
void ImportICM(Worksheet&, OldFormatReader&);
void ImportLIFTB(Worksheet&, OldFormatReader&);
void ImportMATCH(Worksheet&, OldFormatReader&);
void ImportSTABLE(Worksheet&, OldFormatReader&);
void ImportUNABR(Worksheet&, OldFormatReader&);

// Indirect estimation of mortality and fertility.
void ImportCEBCS(Worksheet&, OldFormatReader&);
void ImportFERTCB(Worksheet&, OldFormatReader&);
void ImportFERTPF(Worksheet&, OldFormatReader&);
void ImportORPHAN(Worksheet&, OldFormatReader&);
void ImportQFIVE(Worksheet&, OldFormatReader&);
void ImportWIDOW(Worksheet&, OldFormatReader&);

// Populations: census comparison, intercensal estimation and projection.
void ImportBENHR(Worksheet&, OldFormatReader&);
void ImportCENCT(Worksheet&, OldFormatReader&);
void ImportPRESTO(Worksheet&, OldFormatReader&);
void ImportPROJCT(Worksheet&, OldFormatReader&);

// The MATCH user-defined model block, `down` rows lower for PRESTO.
void DrawMatchUserModel(Worksheet& ws, int down);

// The WIDOW proportions' heading for the respondents' sex; male respondents (code 1) give no
// proportion for the first age group, whose cells are emptied and shaded.
void DrawWidowRespondents(Worksheet& ws, std::int32_t sex);

}  // namespace kalv::app
