// PROJCT run: a single-year cohort-component projection by sex from a base population in
// five-year groups, with the assumed fertility, mortality and migration of the projection
// periods. The base-year summary goes beside the inputs; the projection tables of the base year
// go to the right, and the year selector shows those of every other kept year from the results
// that the run keeps with the worksheet.
#include <algorithm>
#include <array>
#include <vector>

#include "applications/layout_helpers.h"
#include "applications/projct_layout.h"
#include "applications/projection_display.h"
#include "applications/projection_results.h"
#include "common/numbers.h"
#include "common/run_error.h"
#include "run/run_dates.h"
#include "run/library_object.h"
#include "run/run_command.h"
#include "run/run_error_table.h"
#include "run/run_frame.h"
#include "program/globals.h"

namespace kalv::app {

namespace {

constexpr Colour kRed = 255;

// A migration cell counts as blank unless it holds a number other than 0 or a zero digit: an
// entered 0 is zero migration, blanks or letters are nothing entered.
bool IsBlankEntry(const Worksheet& ws, int row, int col) {
    const QString& text = ws.SS.Text(row, col);
    if (CellValue(ws, row, col) != 0) return false;
    if (text.isEmpty()) return true;
    if (text.contains(u'0')) return false;
    return true;
}

// Str(day) & "  " & the first three letters of the month: " 1  Jul".
QString dateLabel(std::int32_t day, std::int32_t month) {
    return Str(day) + QStringLiteral("  ") + MonthAbbreviation(month);
}

// One assumption series: its years and values, and the worksheet column of its values.
struct Series {
    IntegerArray& years;
    RealArray& values;
    int col;
};

// What the run hands from the call to the writing of its results.
struct RunFacts {
    std::int32_t code = 0;
    std::int32_t NFIN = 0;
    std::int32_t NREG = 0;
    std::int32_t G = 0;
    std::int32_t IDAY = 0;
    std::int32_t MONTH = 0;
    std::int32_t IYEAR1 = 0;
    double givenTfrInitial = 0;
    double givenTfrFinal = 0;
};

// The base-year summary, the migration pattern check and, when the library kept any year, the
// year selector and the tables of the base year.
void writeProjctResults(Worksheet& ws, const RunFacts& f, ProjectionRunResults& results) {
    using namespace projct;
    WorksheetModel& SS = ws.SS;
    const auto& summary = results.Summary;
    auto entry = [&summary](int i) -> double {
        if (i < 1 || i > ProjectionRunResults::kSummary) raiseError(err::SubscriptOutOfRange);
        return summary[static_cast<std::size_t>(i)];
    };

    // Base-year summary.
    SS.SetText(3, 6, QStringLiteral("            Base Year Population by Age and Sex"));
    SS.Select(4, 9, 4, 9);
    SS.CellBorder(layout::kBlack, 0, 1, 0, 1, 0, 0);
    SS.SetText(4, 9, QStringLiteral(" Both Sexes"));
    const int totalsColumn = kBasePopulation.Col2 + 1;
    for (int a = 1; a <= f.G; ++a) SS.SetNumber(kFirstBaseRow - 1 + a, totalsColumn, entry(a));
    SS.SetText(24, 6, QStringLiteral("     Total"));
    SS.SetNumber(24, 7, entry(19));
    SS.SetNumber(24, 8, entry(20));
    SS.SetNumber(24, 9, entry(21));
    SS.SetText(37, 6, QStringLiteral("Given TFR"));
    SS.SetNumber(37, 7, f.givenTfrInitial);
    SS.SetNumber(37, 8, f.givenTfrFinal);
    SS.SetText(38, 6, QStringLiteral("Derived TFR"));
    SS.SetNumber(38, 7, entry(24));
    SS.SetNumber(38, 8, entry(25));
    SS.SetText(39, 6, QString());
    if (f.code == 22) {
        SS.SetCellForeColor(39, 6, kRed);
        SS.SetText(39, 6, QStringLiteral(" Warning: ASFR prorated to match given TFR."));
    }
    // The library derives e(0) only from a user-defined pattern; for a model family the
    // entries hold nothing of this run, and a 0 or an earlier pattern's value would read as one.
    SS.SetText(39, 0, QStringLiteral("Derived e(0)"));
    if (f.NREG == 0) {
        SS.SetNumber(39, 1, roundHalfEven(entry(22), 2));
        SS.SetNumber(39, 2, roundHalfEven(entry(23), 2));
    } else {
        SS.SetText(39, 1, QString());
        SS.SetText(39, 2, QString());
    }

    // Migration pattern check: proportions (any entry below 1 other than 0) should add to 1.
    SS.SetText(61, 6, QStringLiteral("     Total"));
    double SM = 0, SF = 0;
    bool proportions = false;
    for (int r = kFirstMigrationRow; r <= kLastMigrationRow; ++r) {
        const double m = CellValue(ws, r, kMigrationPattern.Col1);
        const double w = CellValue(ws, r, kMigrationPattern.Col2);
        SM += m;
        SF += w;
        if ((m < 1 && m != 0) || (w < 1 && w != 0)) proportions = true;
    }
    SS.SetNumber(61, 7, SM);
    SS.SetNumber(61, 8, SF);
    SS.SetText(67, 6, QString());
    if (proportions && (SM < 0.995 || SM > 1.005 || SF < 0.995 || SF > 1.005)) {
        SS.SetCellForeColor(67, 6, kRed);
        SS.SetText(67, 6, QStringLiteral(" Warning: sum of proportions not 1.0"));
    }

    // No tables: the selector and the tables of an earlier run stay.
    if (results.Years[1] == 0) return;

    // The years to choose from. The selector's list is set before its cell is written, whose
    // change shows year 1.
    results.OpenAge = f.NFIN;
    results.DateLabel = dateLabel(f.IDAY, f.MONTH);
    QString list = QStringLiteral("#1;") + QString::number(results.Years[1]);
    for (int k = 2; k <= ProjectionRunResults::kYears; ++k) {
        const std::int32_t year = results.Years[static_cast<std::size_t>(k)];
        if (year == 0) break;
        list += QStringLiteral("|#") + QString::number(k) + u';' + QString::number(year);
    }
    ws.ComboFill = list;

    // Year selector.
    SS.SetText(kYearSelector, QString());
    SS.SetCellForeColor(kYearSelectorCaption, kRed);
    SS.SetText(kYearSelectorCaption, QStringLiteral("SELECT YEAR TO DISPLAY:"));
    SS.SetNumber(kYearSelector, f.IYEAR1);
    SS.SetCellBackColor(kYearSelector, globals().InputCellColor);

    // The tables of the base year with their headings and ages.
    WriteProjectionTableFrame(ws, f.NFIN);
    WriteProjectionYear(ws, results, 1, f.IYEAR1);

    // The tables brought into view after a run without error or with only the ASFR warning.
    if (f.code == 0 || f.code == 22) DisplayCell(ws, 1, kYearDisplayColumn, 999, 999);
}

QString lifeTableFailed(const char* table, const char* sex) {
    return QStringLiteral("Error: Unable to calculate ") + QLatin1String(table) +
           QStringLiteral(" life table for the ") + QLatin1String(sex) +
           QStringLiteral(
               " sex.  Please check input q(x,n) values (if a user-defined pattern was chosen) or "
               "choose a different model life table pattern.  This error can also occur if life "
               "expectancy if much higher or lower than the user-defined pattern.  Projections "
               "were not calculated.");
}

QString survivalRatiosFailed(const char* sex) {
    return QStringLiteral(
               "Error: Could not generate survival ratios which match selected life expectancy "
               "at births for the ") +
           QLatin1String(sex) +
           QStringLiteral(
               " sex.  Please check input q(x,n) values (if a user-defined pattern was chosen).  "
               "This error seems to occur most often at the highest life expectancies.   "
               "Projections were not calculated.");
}

QString missingMigration(const char* sex, const char* period) {
    return QStringLiteral("Error:  Missing data for ") + QLatin1String(sex) +
           QStringLiteral(" net migrants, ") + QLatin1String(period) +
           QStringLiteral(
               " period.  No projections calculated.  If there is no migration, please enter a "
               "zero because blanks are not assumed to be zero migration.");
}

QString yearIgnored(const char* value) {
    return QStringLiteral("Warning: A year corresponding to a ") + QLatin1String(value) +
           QStringLiteral(
               " value was outside the range of the projection period.  Data for this year was "
               "ignored.");
}

// The input to fix into view and the message of each code, from the library or from the
// program's own check. Codes 0 and 22 are brought into view with the tables; 16 and 18 to 21
// keep the view.
std::vector<RunErrorCase> errorTable() {
    using namespace projct;
    // A setting with its label, from the first column to the settings' column.
    const auto setting = [](Cell cell) { return CellRange{cell.Row, 0, cell.Row, cell.Col}; };
    // The assumptions from their headings down to the final period, or on down.
    const CellRange assumptions{4, kMaleMigrationColumn, kFinalRow, kFemaleMigrationColumn};
    const CellRange migrationDown{4, kMaleMigrationColumn, 999, kFemaleMigrationColumn};
    const CellRange initialAndFinal{4, kPeriodLabelColumn, kFinalRow, kFemaleE0Column};
    const CellRange tfrAndLifeExpectancy{kFirstPeriodRow, kPeriodLabelColumn, 1000,
                                         kFemaleE0Column};
    const CellRange lifeTables{11, 0, 999, 999};
    const CellRange userPattern{15, 0, kUserModel.Row2, kUserModelTitle.Col};
    const CellRange userPatternFrom40{29, 0, kUserModel.Row2, kUserModelTitle.Col};
    // The base population and the fertility patterns with their headings and age groups.
    const CellRange basePopulation{3, kAgeGroupColumn, kBasePopulation.Row2, kBasePopulation.Col2};
    const CellRange fertility{27, kAgeGroupColumn, kFertilityPatterns.Row2,
                              kFertilityPatterns.Col2};
    const CellRange fertilityDown{27, kAgeGroupColumn, 999, kFertilityPatterns.Col2};
    return {
        {1,
         {setting(kOpenAgeGroup)},
         QStringLiteral(
             "Error: Input data must be consistent with an open age group within the range of "
             "65+ and 85+.  Remember that the open age group for q(x,n) are not entered.")},
        {2,
         {setting(kBaseMonth)},
         QStringLiteral("Error: Invalid or blank entry chosen for \"Month\".")},
        {3,
         {setting(kBaseDay)},
         QStringLiteral("Error: Invalid or blank entry chosen for \"Day\" of the month.")},
        {4,
         {setting(kSexRatioAtBirth)},
         QStringLiteral(
             "Error: The selected value for sex ratio at birth must be between 0.75 and 1.5.")},
        {5,
         {{kBaseYear.Row, 0, kEndYear.Row, kEndYear.Col}},
         QStringLiteral(
             "Error: The end year of the projection cannot be less than or equal to the base "
             "year nor can the projection perion be greater than 100 years.  Also blank entries "
             "are not permitted.")},
        {6,
         {setting(kFamily)},
         QStringLiteral("Error: Invalid or blank entry chosen for \"Model Life Table Pattern\".")},
        {7,
         {fertility},
         EitherOrMessage(QStringLiteral("Error: Inital and final \"Age Specific Fertility Rates\" "
                                        "must be between 0 and 1"),
                         QStringLiteral("values are missing."))},
        {8,
         {userPattern},
         QStringLiteral(
             "Error: User-defined model q(x,n) values require at least 14 consecutive values "
             "(through age group 60-65).")},
        {9,
         {userPattern},
         EitherOrMessage(
             QStringLiteral("Error: Input model q(x,n) value(s) outside the range of 0 and 1"),
             QStringLiteral("values are missing."))},
        {10,
         {userPatternFrom40},
         QStringLiteral(
             "Error: User-defined model q(x,n) value(s), for age groups 45-50 and up, must be "
             "increasing in value compared to their previous age group.")},
        {11,
         {tfrAndLifeExpectancy},
         QStringLiteral(
             "Error: For each input year supplied, TFR must be greater than 0 and less than 15.")},
        {12,
         {tfrAndLifeExpectancy},
         QStringLiteral(
             "Error: Life expectancy at birth for males must be within 20 and 92.5 years.")},
        {13,
         {tfrAndLifeExpectancy},
         QStringLiteral(
             "Error: Life expectancy at birth for females must be within 20 and 92.5 years.")},
        {14,
         {initialAndFinal},
         QStringLiteral(
             "Error: TFR and life expectancy at birth for males and females must be supplied for "
             "the initial and final period.  Migration for males and females can be set to "
             "zero.")},
        {15,
         {fertilityDown},
         QStringLiteral(
             "Error: Derived TFR is the same for the inital and final period, but the age "
             "specific fertility patterns are not the same.")},
        {16,
         {},
         QStringLiteral(
             "Error: Duplicate year given for life expectancy at birth, TFR or migration.")},
        {17,
         {basePopulation},
         QStringLiteral("Error: The population for each age group must be greater than zero.")},
        {18, {}, QStringLiteral("Error: Not enough disk space for document output file.")},
        {19, {}, yearIgnored("TFR")},
        {20, {}, yearIgnored("male life expectancy")},
        {21, {}, yearIgnored("female life expectancy")},
        {23, {lifeTables}, lifeTableFailed("unabridged", "male")},
        {24, {lifeTables}, lifeTableFailed("unabridged", "female")},
        {25, {assumptions}, missingMigration("male", "initial")},
        {26, {assumptions}, missingMigration("female", "initial")},
        {27, {assumptions}, missingMigration("male", "final")},
        {28, {assumptions}, missingMigration("female", "final")},
        {29,
         {migrationDown},
         QStringLiteral(
             "Error:  Population for at least one age group went negative in value, most likely "
             "due to large out migration.")},
        {30, {lifeTables}, lifeTableFailed("model", "male")},
        {31, {lifeTables}, lifeTableFailed("model", "female")},
        {32, {lifeTables}, survivalRatiosFailed("male")},
        {33, {lifeTables}, survivalRatiosFailed("female")},
    };
}

// The view and the message of a code; when no tables are kept, a code other than 1 to 28 is
// told so before its own message.
void reportCode(Worksheet& ws, std::int32_t code, bool noTables) {
    ReportRunError(ws, errorTable(), code, [&] {
        if (noTables && (code < 1 || code > 28)) {
            ShowRunMessage(
                QStringLiteral("Error: No projection tables displayed due to an error."));
        }
    });
}

}  // namespace

void RunPROJCT(Worksheet& ws) {
    using namespace projct;
    // The label, dates, open age group, sex ratio at birth, family and display choice.
    com::BStr LABEL = TitleArgument(ws);
    std::int32_t IDAY = WholeNumberCell(ws, kBaseDay.Row, kBaseDay.Col);
    std::int32_t MONTH = ws.ComboVariableMonth1;
    std::int32_t IYEAR1 = WholeNumberCell(ws, kBaseYear.Row, kBaseYear.Col);
    std::int32_t IYEAR2 = WholeNumberCell(ws, kEndYear.Row, kEndYear.Col);
    std::int32_t NFIN = ws.ComboVariableOAG;
    double SRB = CellValue(ws, kSexRatioAtBirth);
    std::int32_t NREG = ws.ComboVariableRegion;
    std::int32_t IDISPL = WholeNumberCell(ws, kDisplayEvery.Row, kDisplayEvery.Col);
    // Five-year groups up to the open one: 14 for 65+ up to 18 for 85+.
    const std::int32_t G = ProjectionFiveYearGroups(NFIN);

    // The pattern of a user-defined family.
    com::BStr LBLAVE = StringArgument(QString());
    RealArray AVEM(20), AVEF(20);
    if (NREG == 0) {
        LBLAVE = StringArgument(ws.SS.Text(kUserModelTitle) + QString(80, u' '));
        for (int i = 1; i <= 18; ++i) {
            AVEM(i) = CellValue(ws, kUserModel.Row1 + i - 1, kUserModel.Col1);
            AVEF(i) = CellValue(ws, kUserModel.Row1 + i - 1, kUserModel.Col2);
        }
    }

    // The base population, the migration pattern and the fertility patterns.
    RealArray POPM(21), POPF(21), DMIGRM(21), DMIGRF(21), ASFR1(7), ASFR2(7);
    for (int i = 1; i <= 18; ++i) {
        POPM(i) = CellValue(ws, kFirstBaseRow - 1 + i, kBasePopulation.Col1);
        POPF(i) = CellValue(ws, kFirstBaseRow - 1 + i, kBasePopulation.Col2);
        DMIGRM(i) = CellValue(ws, kFirstMigrationRow - 1 + i, kMigrationPattern.Col1);
        DMIGRF(i) = CellValue(ws, kFirstMigrationRow - 1 + i, kMigrationPattern.Col2);
    }
    for (int i = 1; i <= 7; ++i) {
        ASFR1(i) = CellValue(ws, kFertilityPatterns.Row1 + i - 1, kFertilityPatterns.Col1);
        ASFR2(i) = CellValue(ws, kFertilityPatterns.Row1 + i - 1, kFertilityPatterns.Col2);
    }

    // Migration must be entered for the initial and the final period, zero included; a
    // blank ends the run before the library, with the worksheet and the results unchanged.
    std::int32_t IERROR = 0;
    if (IsBlankEntry(ws, kInitialRow, kMaleMigrationColumn)) {
        IERROR = 25;
    } else if (IsBlankEntry(ws, kInitialRow, kFemaleMigrationColumn)) {
        IERROR = 26;
    } else if (IsBlankEntry(ws, kFinalRow, kMaleMigrationColumn)) {
        IERROR = 27;
    } else if (IsBlankEntry(ws, kFinalRow, kFemaleMigrationColumn)) {
        IERROR = 28;
    }
    if (IERROR != 0) {
        const ProjectionRunResults* kept = FindProjectionResults(ws);
        reportCode(ws, IERROR, !kept || kept->Years[1] == 0);
        return;
    }

    // The initial and final periods: entry 1 is the initial period, entry 101 the final one,
    // entry 100 is never given.
    IntegerArray IYEART(101), IYEARM(101), IYEARF(101), IYRMM(101), IYRMF(101);
    RealArray TFR(101), EZEROM(101), EZEROF(101), AMIGRM(101), AMIGRF(101);
    const std::array<Series, 5> series = {
        Series{IYEART, TFR, kTfrColumn}, Series{IYEARM, EZEROM, kMaleE0Column},
        Series{IYEARF, EZEROF, kFemaleE0Column}, Series{IYRMM, AMIGRM, kMaleMigrationColumn},
        Series{IYRMF, AMIGRF, kFemaleMigrationColumn}};
    const std::int32_t finalYear = AddToYear(IYEAR2, -1);
    for (const Series& s : series) {
        s.values(1) = CellValue(ws, kInitialRow, s.col);
        s.values(101) = CellValue(ws, kFinalRow, s.col);
        s.years(1) = IYEAR1;
        s.years(101) = finalYear;
        s.values(100) = 0;
    }

    // Migration in every year between, unless taken away below.
    for (int i = 2; i <= 100; ++i) {
        IYRMM(i) = AddToYear(IYEAR1, i - 1);
        IYRMF(i) = AddToYear(IYEAR1, i - 1);
    }

    // The periods between: migration counts as given unless its cell is blank.
    for (int r = kFirstPeriodRow; r <= kLastPeriodRow; ++r) {
        const int i = r - kFirstPeriodRow + 2;
        for (const Series& s : series) s.values(i) = CellValue(ws, r, s.col);
        if (IsBlankEntry(ws, r, kMaleMigrationColumn)) IYRMM(i) = 0;
        if (IsBlankEntry(ws, r, kFemaleMigrationColumn)) IYRMF(i) = 0;
    }

    // TFR and e(0) count as given only when not 0; nothing from the final period on is
    // passed as a period between.
    for (int i = 2; i <= 100; ++i) {
        for (int k = 0; k < 3; ++k) {
            const Series& s = series[static_cast<std::size_t>(k)];
            const std::int32_t year = AddToYear(IYEAR1, i - 1);
            s.years(i) = s.values(i) != 0 && year < s.years(101) ? year : 0;
        }
        if (IYRMM(i) >= IYRMM(101)) IYRMM(i) = 0;
        if (IYRMF(i) >= IYRMF(101)) IYRMF(i) = 0;
    }

    // A projection of one year has no final period of its own.
    for (const Series& s : series) {
        if (s.years(1) == s.years(101)) s.years(101) = 0;
    }

    // The projection. The library writes into the results kept with the worksheet, as into
    // storage of its own: what it does not get to write stays as the last run left it.
    ProjectionRunResults& results = ProjectionResultsOf(ws);
    RealArray DATOUT(50), PRJOUT(132, 3, 101);
    IntegerArray IPRJYR(101);
    std::copy(results.Summary.begin() + 1, results.Summary.end(), DATOUT.elements().begin());
    std::copy(results.Output.begin(), results.Output.end(), PRJOUT.elements().begin());
    std::copy(results.Years.begin() + 1, results.Years.end(), IPRJYR.elements().begin());

    // The given TFR of the summary is the one read from the worksheet.
    const double givenTfrInitial = TFR(1);
    const double givenTfrFinal = TFR(101);

    Kalvlib4Object lib = Kalvlib4Object::Create();
    std::int32_t IOPENF = 1;
    CheckCall(lib->PROJCT(LABEL.slot(), &IDAY, &MONTH, &IYEAR1, &IYEAR2, &NFIN, &SRB, &NREG,
                          &IDISPL, POPM.ref(), POPF.ref(), IYEARM.ref(), EZEROM.ref(), IYEARF.ref(),
                          EZEROF.ref(), AVEM.ref(), AVEF.ref(), ASFR1.ref(), ASFR2.ref(),
                          IYEART.ref(), TFR.ref(), IYRMM.ref(), AMIGRM.ref(), IYRMF.ref(),
                          AMIGRF.ref(), DMIGRM.ref(), DMIGRF.ref(), DATOUT.ref(), PRJOUT.ref(),
                          IPRJYR.ref(), LBLAVE.slot(), &IOPENF, &IERROR));
    std::copy(DATOUT.elements().begin(), DATOUT.elements().end(), results.Summary.begin() + 1);
    std::copy(PRJOUT.elements().begin(), PRJOUT.elements().end(), results.Output.begin());
    std::copy(IPRJYR.elements().begin(), IPRJYR.elements().end(), results.Years.begin() + 1);

    // The results; codes 23 and 24 leave the worksheet as it was.
    if (IERROR != 23 && IERROR != 24) {
        RunFacts facts;
        facts.code = IERROR;
        facts.NFIN = NFIN;
        facts.NREG = NREG;
        facts.G = G;
        facts.IDAY = IDAY;
        facts.MONTH = MONTH;
        facts.IYEAR1 = IYEAR1;
        facts.givenTfrInitial = givenTfrInitial;
        facts.givenTfrFinal = givenTfrFinal;
        writeProjctResults(ws, facts, results);
    }

    // The message.
    reportCode(ws, IERROR, results.Years[1] == 0);

    // The library released.
    lib.Release();
}

KALV_RUN_PROCEDURE(PROJCT, RunPROJCT);

}  // namespace kalv::app
